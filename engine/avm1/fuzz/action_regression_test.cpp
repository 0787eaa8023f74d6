// Malformed action blocks: each must end (no crash, no hang) and leave the VM working.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/avm1/fuzz/action_fuzz_entry.h"
#include "engine/avm1/test_support.h"

namespace velmora::avm1 {
namespace {

using test::Asm;
using test::P;
using Bytes = std::vector<uint8_t>;

Bytes Raw(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }

// Each block, then a well-formed trace on the same VM: the VM must still answer.
TEST(ActionRobustness, MalformedBlocksEndAndLeaveTheVmWorking) {
    Asm recursion;  // function f() { f(); } f();
    recursion.Function("f", {}, Asm().Call("f", 0)).Call("f", 0);
    Asm loop;  // a jump to itself, stopped by the action budget
    loop.Label("top").Jump("top");
    Asm hugeCounts;  // counts far beyond the stack
    hugeCounts.Push({2147483647}).Do(Op::InitArray).Push({1e9}).Do(Op::InitObject);
    hugeCounts.Push({-5, "Object"}).Do(Op::NewObject).Push({1e9, "trace"}).Do(Op::CallFunction);
    hugeCounts.Push({1e9, P::Undef(), P::Undef()}).Do(Op::CallMethod).Push({1e9, "o"}).Do(Op::ImplementsOp);
    Asm oddValues;  // paths, properties and string ranges no script means
    oddValues.Push({"::::"}).Do(Op::GetVariable).Push({"/../..:x"}).Do(Op::Delete2);
    oddValues.Push({"_level99999999:x", 1}).Do(Op::SetVariable).Push({"", 1e9}).Do(Op::GetProperty);
    oddValues.Push({"abc", -1e9, 1e9}).Do(Op::StringExtract).Push({"abc", 1e9, -3}).Do(Op::MbStringExtract);
    oddValues.Push({1e12}).Do(Op::MbAsciiToChar).Push({P::Undef(), P::Null()}).Do(Op::Extends);
    oddValues.Push({P::Undef()}).Do(Op::Enumerate2).Push({1e18}).Do(Op::FsCommand2).Push({"x"}).Do(Op::Throw);
    const Bytes cases[] = {
        Raw({0x96, 0xFF, 0xFF, 0x00}),                    // a record longer than the block
        Raw({0x96, 0x03, 0x00, 0x07, 0x01, 0x02}),        // an integer cut short
        Raw({0x96, 0x02, 0x00, 0x0B, 0x00}),              // an unknown value type
        Raw({0x96, 0x03, 0x00, 0x09, 0xFF, 0xFF}),        // a constant the pool lacks
        Raw({0x88, 0x05, 0x00, 0xFF, 0xFF, 'a', 0, 'b'}), // a pool counting more than it holds
        Raw({0x9B, 0x05, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x17}),  // a body past the end
        // DefineFunction2 with every flag, 255 registers and a parameter in register 255.
        Raw({0x8E, 0x0A, 0x00, 'f', 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x96, 0x06, 0x00,
             0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3D}),
        Raw({0x96, 0x01, 0x00, 0x02, 0x94, 0x02, 0x00, 0xFF, 0xFF}),  // with(null) over too many bytes
        Raw({0x8F, 0x08, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x2A}),  // try over too many bytes
        Raw({0x87, 0x01, 0x00, 0xFF, 0x96, 0x02, 0x00, 0x04, 0xFF}),  // registers that do not exist
        Raw({0x8A, 0x03, 0x00, 0xFF, 0xFF, 0xFF}),        // a skip past the end
        Raw({0x99, 0x02, 0x00, 0x00, 0x80}),              // a jump far before the block
        Raw({0x9D, 0x02, 0x00, 0xFF, 0x7F}),              // a branch far past it, on an empty stack
        Raw({0x8B, 0x00, 0x00, 0x20, 0x8C, 0x00, 0x00}),  // targets and labels with no text
        recursion.Bytes(), loop.Bytes(), hugeCounts.Bytes(), oddValues.Bytes(),
    };
    Asm check;
    check.Push({"still working"}).Do(Op::Trace);
    for (const Bytes& bytes : cases) {
        for (int version : {4, 6, 8}) {
            test::RecordingHost host;
            VmLimits limits;
            limits.maxActionsPerRun = 100'000;
            Vm vm(host, nullptr, version, limits);
            vm.RunActions(bytes, version, kNoClip);
            vm.ActionRunEnded();
            vm.RunActions(check.Bytes(), version, kNoClip);
            ASSERT_FALSE(host.lines.empty());
            EXPECT_EQ(host.lines.back(), "still working") << "case of " << bytes.size() << " bytes, SWF " << version;
        }
    }
}

// Inputs the action fuzzer once stopped on (crashes, hangs), replayed through its entry point.
TEST(ActionRobustness, SavedFuzzInputsRunCleanly) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_AVM1_FUZZ_REGRESSIONS)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".bin") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        avm1::fuzz::RunActionBytes(bytes);
        ++count;
    }
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace velmora::avm1
