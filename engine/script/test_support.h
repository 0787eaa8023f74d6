// Script snippets the script-layer tests share.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/avm1/test_support.h"
#include "tools/swfgen/movie_builder.h"

namespace velmora::script::test {

using avm1::Op;
using avm1::test::Asm;
using avm1::test::P;

// clip.method(args...) with the result dropped; `clip` is a variable path.
inline Asm& CallOn(Asm& a, const std::string& clip, const std::string& method,
                   std::initializer_list<P> reversedArgs) {
    a.Push(reversedArgs).Push({static_cast<int>(reversedArgs.size()), P(clip)}).Do(Op::GetVariable);
    return a.Push({P(method)}).Do(Op::CallMethod).Do(Op::Pop);
}

// trace(clip.member)
inline Asm& TraceMember(Asm& a, const std::string& clip, const std::string& member) {
    return a.Push({P(clip)}).Do(Op::GetVariable).Push({P(member)}).Do(Op::GetMember).Do(Op::Trace);
}

// A 200 x 100 pixel SWF 8 movie on white whose one frame runs `script`.
inline std::vector<uint8_t> OneFrameOnWhite(const Asm& script) {
    swfgen::MovieBuilder m(8, {0, 4000, 0, 2000}, 10);
    m.SetBackground({255, 255, 255, 255});
    m.DoAction(script.Bytes());
    m.ShowFrame();
    return m.Build();
}

}  // namespace velmora::script::test
