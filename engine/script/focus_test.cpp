// Keyboard focus seen from scripts: Selection.setFocus and its handlers, the selection a
// field gets with the focus, the focus leaving with a removed clip, and the roll over and
// out a button-like clip plays as it gains and loses the focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/avm1/test_support.h"
#include "engine/script/scripted_player.h"
#include "tools/swfgen/movie_builder.h"

namespace velmora::script {
namespace {

using avm1::Op;
using avm1::test::Asm;
using avm1::test::P;

// object.name = value (object is a variable path).
Asm& SetMember(Asm& a, const std::string& object, const std::string& name, P value) {
    return a.Push({P(object)}).Do(Op::GetVariable).Push({P(name), value}).Do(Op::SetMember);
}

// object.method(args...) left on the stack.
Asm& CallOn(Asm& a, const std::string& object, const std::string& method, std::vector<P> args = {}) {
    for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
    a.Push({static_cast<int>(args.size()), P(object)}).Do(Op::GetVariable).Push({P(method)});
    return a.Do(Op::CallMethod);
}

Asm& TraceCall(Asm& a, const std::string& object, const std::string& method, std::vector<P> args = {}) {
    return CallOn(a, object, method, std::move(args)).Do(Op::Trace);
}

// Traces label + the three selection indices, joined by spaces.
Asm& TraceSelection(Asm& a, const std::string& label) {
    a.Push({P(label)});
    for (const char* index : {"getBeginIndex", "getEndIndex", "getCaretIndex"})
        CallOn(a.Push({P(" ")}).Do(Op::Add2), "Selection", index).Do(Op::Add2);
    return a.Do(Op::Trace);
}

enum class Traced { Label, Argument, ArgumentAndSelection };

// object.name = function (arg) { trace(label [+ arg [+ " " + Selection.getBeginIndex()]]); }
Asm& Handler(Asm& a, const std::string& object, const std::string& name, const std::string& label,
             Traced traced = Traced::Argument) {
    Asm body;
    body.Push({P(label)});
    if (traced != Traced::Label) body.Push({P("arg")}).Do(Op::GetVariable).Do(Op::Add2);
    if (traced == Traced::ArgumentAndSelection)
        CallOn(body.Push({P(" ")}).Do(Op::Add2), "Selection", "getBeginIndex").Do(Op::Add2);
    body.Do(Op::Trace);
    a.Push({P(object)}).Do(Op::GetVariable).Push({P(name)});
    return a.Function("", {"arg"}, body).Do(Op::SetMember);
}

// _root.createEmptyMovieClip(name, depth)
Asm& MakeClip(Asm& a, const std::string& parent, const std::string& name, int depth) {
    return CallOn(a, parent, "createEmptyMovieClip", {P(name), depth}).Do(Op::Pop);
}

class FocusMovie : public ::testing::Test {
protected:
    // One frame running `script`.
    void Run(const Asm& script) {
        swfgen::MovieBuilder m(7, {0, 8000, 0, 6000}, 10);
        m.DoAction(script.Bytes());
        m.ShowFrame();
        movie::PlayerCallbacks callbacks;
        callbacks.trace = [this](std::string_view line) { lines.emplace_back(line); };
        scripted.SetCallbacks(callbacks);
        scripted.GetPlayer().Load(m.Build());
    }
    ScriptedPlayer scripted;
    std::vector<std::string> lines;
};

TEST_F(FocusMovie, HandlersSeeNoSelectionAndTheFieldSelectsAllAfterThem) {
    Asm s;
    MakeClip(s, "_root", "box", 1);
    CallOn(s, "box", "createTextField", {P("field"), 1, 0, 0, 100, 20}).Do(Op::Pop);
    SetMember(s, "box.field", "text", P("abcd"));
    // A listener on Selection, and handlers on the field.
    s.Push({P("listener"), 0, P("Object")}).Do(Op::NewObject).Do(Op::SetVariable);
    Asm listener;
    listener.Push({P("listener: "), P("old")}).Do(Op::GetVariable).Do(Op::Add2).Push({P(" > ")}).Do(Op::Add2);
    listener.Push({P("new")}).Do(Op::GetVariable).Do(Op::Add2).Do(Op::Trace);
    s.Push({P("listener")}).Do(Op::GetVariable).Push({P("onSetFocus")});
    s.Function("", {"old", "new"}, listener).Do(Op::SetMember);
    s.Push({P("listener")}).Do(Op::GetVariable).Push({1, P("Selection")}).Do(Op::GetVariable);
    s.Push({P("addListener")}).Do(Op::CallMethod).Do(Op::Pop);
    Handler(s, "box.field", "onSetFocus", "field.onSetFocus: ", Traced::ArgumentAndSelection);
    Handler(s, "box.field", "onKillFocus", "field.onKillFocus: ");

    TraceCall(s, "Selection", "setFocus", {P("box.field")});
    TraceSelection(s, "after focus:");
    CallOn(s, "Selection", "setSelection", {1}).Do(Op::Pop);  // one end alone changes nothing
    TraceSelection(s, "one end:");
    CallOn(s, "Selection", "setSelection", {3, 1}).Do(Op::Pop);  // the caret goes to the second
    TraceSelection(s, "two ends:");
    // Removing the clip around the focused field takes the focus away first.
    CallOn(s, "box", "removeMovieClip").Do(Op::Pop);
    TraceCall(s, "Selection", "getFocus");
    Run(s);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "field.onSetFocus: null -1",
                         "listener: null > _level0.box.field",
                         "true",
                         "after focus: 0 4 4",
                         "one end: 0 4 4",
                         "two ends: 1 3 1",
                         "field.onKillFocus: null",
                         "listener: _level0.box.field > null",
                         "null",
                     }));
}

TEST_F(FocusMovie, AClipTakesTheFocusWhenEnabledOrActingAsAButton) {
    Asm s;
    MakeClip(s, "_root", "plain", 1);
    MakeClip(s, "_root", "enabled", 2);
    MakeClip(s, "_root", "pressable", 3);
    SetMember(s, "enabled", "focusEnabled", true);
    s.Push({P("pressable")}).Do(Op::GetVariable).Push({P("onPress")});
    s.Function("", {}, Asm()).Do(Op::SetMember);
    for (const char* clip : {"plain", "enabled", "pressable"}) {
        TraceCall(s, "Selection", "setFocus", {P(clip)});
        TraceCall(s, "Selection", "getFocus");
    }
    // The holder keeps it even once it could no longer take it.
    s.Push({P("pressable")}).Do(Op::GetVariable).Push({P("onPress")}).Do(Op::Delete).Do(Op::Pop);
    TraceCall(s, "Selection", "setFocus", {P("pressable")});
    Run(s);
    EXPECT_EQ(lines, (std::vector<std::string>{"false", "null", "true", "_level0.enabled", "true",
                                               "_level0.pressable", "true"}));
}

TEST_F(FocusMovie, AFocusedClipRollsOverAndOutAfterTheScript) {
    Asm s;
    MakeClip(s, "_root", "a", 1);
    MakeClip(s, "_root", "b", 2);
    for (const char* clip : {"a", "b"}) {
        SetMember(s, clip, "focusEnabled", true);
        Handler(s, clip, "onRollOver", std::string(clip) + ".onRollOver", Traced::Label);
        Handler(s, clip, "onRollOut", std::string(clip) + ".onRollOut", Traced::Label);
        Handler(s, clip, "onSetFocus", std::string(clip) + ".onSetFocus ");
    }
    CallOn(s, "Selection", "setFocus", {P("a")}).Do(Op::Pop);
    CallOn(s, "Selection", "setFocus", {P("a")}).Do(Op::Pop);  // no new focus, but out and over again
    CallOn(s, "Selection", "setFocus", {P("b")}).Do(Op::Pop);
    s.Push({P("script ends")}).Do(Op::Trace);
    Run(s);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.onSetFocus null", "b.onSetFocus _level0.a", "script ends",
                                               "a.onRollOver", "a.onRollOut", "a.onRollOver", "a.onRollOut",
                                               "b.onRollOver"}));
}

}  // namespace
}  // namespace velmora::script
