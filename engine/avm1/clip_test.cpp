// Scripts driving display objects through the DisplayHost.
#include <gtest/gtest.h>

#include "engine/avm1/fake_display.h"
#include "engine/avm1/test_support.h"

namespace velmora::avm1 {
namespace {

using test::Asm;
using test::P;
using Lines = std::vector<std::string>;

// Fixture giving each test a fresh three-clip tree in a FakeDisplay: root at _level0 with ten
// frames, a at depth 1 with five frames and the label intro, and b at depth 1 inside a with three.
// Tests assemble action bytecode, run it through a Vm wired to a host that records traces, URLs
// and commands, and then check the host's lists or the display's log.
class ClipTest : public ::testing::Test {
protected:
    // Add takes parent, name, depth and total frames; _totalframes of a reads 5 and getDepth of a
    // reads 1. The label value 2 is what the display log prints for a goto to intro.
    ClipTest() {
        root = display.Add(kNoClip, "", 0, 10);
        a = display.Add(root, "a", 1, 5);
        b = display.Add(a, "b", 1, 3);
        display.clips[a].labels["intro"] = 2;
    }
    // The clip is the timeline the actions start on. The version defaults to 8, so
    // version-dependent rules need it passed explicitly.
    RunStatus Run(const Asm& code, ClipId clip, int version = 8) {
        return vm.RunActions(code.Bytes(), version, clip);
    }

    test::FakeDisplay display;
    test::RecordingHost host;
    // Members are built in declaration order, so display and host already exist when the Vm takes
    // them.
    Vm vm{host, &display, 8};
    ClipId root, a, b;
};

// Each case evals a path from one clip and traces its target path; a failed lookup traces
// undefined. For example, _level4294967296 wraps 2^32 to 0 and finds _level0, while
// _level2147483648 wraps to a negative level that does not exist.
TEST_F(ClipTest, TargetPathsInEverySyntax) {
    const struct {
        const char* path;
        char from;  // r(oot), a, b
        const char* expected;
    } cases[] = {
        {"/a/b", 'b', "_level0.a.b"}, {"a.b", 'r', "_level0.a.b"}, {"a.b", 'b', "undefined"},
        {"_root.a", 'b', "_level0.a"}, {"_level0.a.b", 'r', "_level0.a.b"}, {"../:a", 'a', "_level0.a"},
        {"this", 'b', "_level0.a.b"}, {"_parent._parent", 'b', "_level0"}, {"/", 'b', "_level0"},
        {"_root.zz", 'r', "undefined"},
        // eval splits at the last '.', even one of "..".
        {"../a", 'a', "undefined"}, {"b/..", 'a', "undefined"},
        {"_root._levelx", 'a', "undefined"}, {"a._level9x", 'r', "undefined"},  // names, not levels
        // Level names: a sign and leading digits, wrapping at 32 bits; "_flashN" alike.
        {"_level", 'a', "_level0"}, {"_level0a", 'a', "_level0"}, {"_flash0", 'a', "_level0"},
        {"_level4294967296", 'a', "_level0"}, {"_level2147483648", 'a', "undefined"},
        {"_root._level-1", 'a', "undefined"}, {"_level1", 'a', "undefined"},
    };
    // Lines are cleared per case so each case's single trace is checked on its own.
    for (const auto& c : cases) {
        host.lines.clear();
        // eval(path), then its target path.
        Asm code;
        code.Push({c.path}).Do(Op::GetVariable).Do(Op::TargetPath).Do(Op::Trace);
        Run(code, c.from == 'r' ? root : c.from == 'a' ? a : b);
        // ASSERT ends the test on a wrong line count, so host.lines[0] is never read from an empty
        // list.
        ASSERT_EQ(host.lines.size(), 1u) << c.path;
        EXPECT_EQ(host.lines[0], c.expected) << c.path;
    }
}

TEST_F(ClipTest, PathGrammarOfGetVariableAndTellTarget) {
    // A fourth level, c under b, lets paths go three names deep.
    ClipId c = display.Add(b, "c", 1);
    (void)c;
    const struct {
        const char* path;
        const char* eval;  // String(eval(path))
        const char* told;  // tellTarget(path) { trace(_name) }
    } cases[] = {
        // A variable shadows a child for the last name of eval, never inside a path.
        {"a.b", "b var", "b"},
        {"a.b.c", "_level0.a.b.c", "c"},
        {"a:b.c", "_level0.a.b.c", "c"},
        {":::a::b:c", "_level0.a.b.c", "c"},
        // After a slash '.' no longer separates, but eval splits at the last '.' first.
        {"a/b.c", "_level0.a.b.c", "undefined"},
        {"a/b/c", "_level0.a.b.c", "c"},
        {"a/b/c/..", "undefined", "b"},
        {"a/b:..", "undefined", "a"},
        {"a.b/:c", "_level0.a.b.c", "c"},
        {"a.b/c.", "undefined", "undefined"},
        {"/a/b", "_level0.a.b", "b"},
        // `this` leads only a variable path.
        {"this.a.b", "b var", "undefined"},
    };
    for (const auto& cs : cases) {
        host.lines.clear();
        Asm code;
        // Gives a the variable b holding "b var", so a path whose last name is b can hit the
        // variable instead of the child clip.
        code.Push({"a"}).Do(Op::GetVariable).Push({"b", "b var"}).Do(Op::SetMember);
        code.Push({cs.path}).Do(Op::GetVariable).Do(Op::ToString).Do(Op::Trace);
        // SetTarget2 moves the target to the path; GetProperty with an empty target and index 13
        // (_name) then traces the current target's name.
        code.Push({cs.path}).Do(Op::SetTarget2).Push({"", 13}).Do(Op::GetProperty).Do(Op::Trace);
        // Resetting to the original timeline keeps one case's tellTarget from leaking into the
        // next.
        code.StringRecord(Op::SetTarget, {""});
        Run(code, root, 8);
        EXPECT_EQ(host.lines, (Lines{cs.eval, cs.told})) << cs.path;
    }
}

// Run from a, so a target that stays on a differs from one that moves to root. Version 6 traces
// root's name, which the fixture left empty; version 7 traces undefined.
TEST_F(ClipTest, UnknownTellTargetTalksToTheRootUpToSwf6) {
    for (int version : {6, 7}) {
        host.lines.clear();
        Asm code;
        code.SetVar("n", P("root")).StringRecord(Op::SetTarget, {"nowhere"});
        code.Push({"", 13}).Do(Op::GetProperty).Do(Op::Trace).StringRecord(Op::SetTarget, {""});
        // Slashes alone that name no clip are a plain variable name.
        code.SetVar("x/y", P("plain")).TraceVar("x/y");
        Run(code, a, version);
        EXPECT_EQ(host.lines, (version == 6 ? Lines{"", "plain"} : Lines{"undefined", "plain"})) << version;
    }
}

// The variable set through the slash path on b is read back through a dotted path. _target of a
// reports the slash form.
TEST_F(ClipTest, VariablesByPathAndSlashTarget) {
    Asm code;
    code.SetVar("/a/b:score", P(7));
    code.SetVar("_root.a.level", P(3));
    code.TraceVar("/a/b:score").TraceVar("a.b.score").TraceVar("a:level");
    code.Push({"a"}).Do(Op::GetVariable).Push({"_target"}).Do(Op::GetMember).Do(Op::Trace);
    Run(code, root);
    EXPECT_EQ(host.lines, (Lines{"7", "7", "3", "/a"}));
}

// Property indices used here: 0 is _x, 5 is _totalframes, 6 is _alpha and 13 is _name. An index of
// -0.8 truncates to 0 and reads _x, while -1 matches no property.
TEST_F(ClipTest, PropertiesByIndexAndName) {
    Asm code;
    code.Push({"a", 0, 12.5}).Do(Op::SetProperty);  // _x
    code.Push({"a", 0}).Do(Op::GetProperty).Do(Op::Trace);
    code.Push({"a"}).Do(Op::GetVariable).Push({"_ALPHA", 40}).Do(Op::SetMember);  // any case
    code.Push({"a", 6}).Do(Op::GetProperty).Do(Op::Trace);
    code.Push({"a", 5}).Do(Op::GetProperty).Do(Op::Trace);   // _totalframes
    code.Push({"a", 13}).Do(Op::GetProperty).Do(Op::Trace);  // _name
    code.Push({"a"}).Do(Op::GetVariable).Push({"_visible"}).Do(Op::GetMember).Do(Op::Trace);
    code.Push({"a"}).Do(Op::GetVariable).Do(Op::TypeOf).Do(Op::Trace);
    code.Push({"a", -0.8}).Do(Op::GetProperty).Do(Op::Trace);  // truncated: _x
    code.Push({"a", -1}).Do(Op::GetProperty).Do(Op::Trace);
    Run(code, root);
    EXPECT_EQ(host.lines, (Lines{"12.5", "40", "5", "a", "true", "movieclip", "12.5", "undefined"}));
    // Checks the fake display's slot 0, showing the write reached the display and not only a
    // script object.
    EXPECT_EQ(display.clips[a].props[0], 12.5);
}

// Own variables first, then _root/_parent/_levelN, then children, then display
// properties; GetProperty reaches the property whatever shares its name.
TEST_F(ClipTest, NamesOfChildrenPathsAndPropertiesTakeTurns) {
    // Children named _x and _level0 collide with a property name and a level name.
    display.Add(root, "_x", 2);
    display.Add(root, "_level0", 3);
    Asm code;
    // The SetMember reaches the _x property: GetProperty below reads 42, yet GetMember reads back
    // the child _level0._x.
    code.Push({"_root"}).Do(Op::GetVariable).Push({"_x", 42}).Do(Op::SetMember);  // the property
    code.Push({"_root"}).Do(Op::GetVariable).Push({"_x"}).Do(Op::GetMember).Do(Op::Trace);
    code.Push({"", 0}).Do(Op::GetProperty).Do(Op::Trace);
    // Traces _level0 rather than _level0._level0, so the level wins over the child of the same
    // name.
    code.Push({"_root"}).Do(Op::GetVariable).Push({"_level0"}).Do(Op::GetMember).Do(Op::Trace);
    // _level1 set to 99 on MovieClip.prototype still reads undefined on _root, since no such level
    // exists.
    code.Push({"MovieClip"}).Do(Op::GetVariable).Push({"prototype"}).Do(Op::GetMember);
    code.Push({"_level1", 99}).Do(Op::SetMember);
    code.Push({"_root"}).Do(Op::GetVariable).Push({"_level1"}).Do(Op::GetMember).Do(Op::Trace);
    // An own variable named _level0 then wins over the level, and the variable a over the child a.
    code.Push({"_root"}).Do(Op::GetVariable).Push({"_level0", 50}).Do(Op::SetMember);
    code.TraceVar("_level0");
    code.SetVar("a", P(10)).TraceVar("a");
    Run(code, root, 6);
    EXPECT_EQ(host.lines, (Lines{"_level0._x", "42", "_level0", "undefined", "50", "10"}));
}

// Undefined, null and what reads as NaN leave a display property as it was, in every
// version (SWF 6 would read undefined as 0); _focusrect takes an object for false unasked.
TEST_F(ClipTest, ValuesThePlayerIgnoresLeaveAPropertyAlone) {
    const struct {
        int version;
        P value;
        const char* after;  // _x after 7, then the value
    } cases[] = {
        {6, P::Undef(), "7"}, {6, P::Null(), "7"},  {7, P::Undef(), "7"}, {5, P("10x"), "7"},
        {6, P("NaN"), "7"},   {6, P("12"), "12"},   {5, P(true), "1"},    {7, P(false), "0"},
    };
    for (const auto& c : cases) {
        host.lines.clear();
        Asm code;
        // _x is reset to 7 first, so an ignored value leaves 7. For example, "10x" in version 5
        // reads as NaN and keeps 7, while true sets 1.
        code.Push({"a"}).Do(Op::GetVariable).Push({"_x", 7}).Do(Op::SetMember);
        code.Push({"a"}).Do(Op::GetVariable).Push({P("_x"), c.value}).Do(Op::SetMember);
        code.Push({"a", 0}).Do(Op::GetProperty).Do(Op::Trace);
        Run(code, root, c.version);
        EXPECT_EQ(host.lines, (Lines{c.after})) << c.version << " " << c.value.s;
    }
    host.lines.clear();
    Asm code;
    // Index 17 is _focusrect. It is set to 1 first so that a later 0 shows the object was taken as
    // false.
    code.Push({"a", 17, 1}).Do(Op::SetProperty);
    code.Push({"o", 0, "Object"}).Do(Op::NewObject).Do(Op::SetVariable);
    code.Push({"o"}).Do(Op::GetVariable).Push({"valueOf"});
    // This valueOf would trace and return 1, so an empty trace log together with 0 shows it was
    // never called.
    code.Function("", {}, Asm().Push({"valueOf"}).Do(Op::Trace).Push({1}).Do(Op::Return));
    code.Do(Op::SetMember);
    code.Push({"a", 17, "o"}).Do(Op::GetVariable).Do(Op::SetProperty);
    Run(code, root, 5);
    EXPECT_TRUE(host.lines.empty());
    EXPECT_EQ(display.clips[a].props[static_cast<int>(ClipProp::FocusRect)], 0);
}

// The display log shows one less than the frame number: frame 3 logs as 2. GotoFrame2 with 0 stops
// and with 1 plays.
TEST_F(ClipTest, TimelineActionsGoToTheCurrentTarget) {
    Asm code;
    code.StringRecord(Op::SetTarget, {"a"});
    code.Do(Op::Stop);
    code.StringRecord(Op::GotoLabel, {"intro"});
    code.StringRecord(Op::SetTarget, {""});
    code.Do(Op::Play);
    // The a: prefix sends this goto to a even though the current target is root again.
    code.Push({"a:3"}).Record(Op::GotoFrame2, {0});  // gotoAndStop("a:3")
    code.Push({"intro"}).Record(Op::GotoFrame2, {1});  // on root: unknown label, ignored
    Run(code, root);
    EXPECT_EQ(display.log, (Lines{"stop a", "goto a 2", "play root", "goto a 2", "stop a"}));
}

// Arguments are pushed last to first, then the count, the object and the method name. The 500 from
// getBytesLoaded comes from the fake display.
TEST_F(ClipTest, MovieClipMethodsCallTheHost) {
    Asm code;
    code.Push({"intro", 1, "a"}).Do(Op::GetVariable).Push({"gotoAndPlay"}).Do(Op::CallMethod).Do(Op::Pop);
    code.Push({0, "a"}).Do(Op::GetVariable).Push({"getBytesLoaded"}).Do(Op::CallMethod).Do(Op::Trace);
    // duplicateMovieClip("copy", 5) returns the new clip, a sibling of a under root, so its path
    // is _level0.copy.
    code.Push({5, "copy", 2, "a"}).Do(Op::GetVariable).Push({"duplicateMovieClip"}).Do(Op::CallMethod);
    code.Do(Op::TargetPath).Do(Op::Trace);
    code.Push({0, "a"}).Do(Op::GetVariable).Push({"getDepth"}).Do(Op::CallMethod).Do(Op::Trace);
    Run(code, root);
    EXPECT_EQ(host.lines, (Lines{"500", "_level0.copy", "1"}));
    EXPECT_EQ(display.log, (Lines{"goto a 2", "play a"}));
}

// Frames truncate before the check: 2.9 goes to frame 2 and logs 1, and 0.5 becomes 0 and is
// dropped like 0, -100 and an unknown label.
TEST_F(ClipTest, GotoAndStopIgnoresFramesBelowOneAndUnknownLabels) {
    const struct {
        P frame;
        Lines log;
    } cases[] = {
        {P(3), {"goto a 2", "stop a"}}, {P(2.9), {"goto a 1", "stop a"}}, {P(0), {}}, {P(-100), {}},
        {P(0.5), {}}, {P("zzz"), {}},
    };
    for (const auto& c : cases) {
        display.log.clear();
        Asm code;
        code.Push({c.frame, 1, "a"}).Do(Op::GetVariable).Push({"gotoAndStop"}).Do(Op::CallMethod).Do(Op::Pop);
        Run(code, root);
        EXPECT_EQ(display.log, c.log) << c.frame.n << c.frame.s;
        // The same through the global gotoAndStop inside a.
        display.log.clear();
        Asm action;
        // GotoFrame2 with flag 0 is the global gotoAndStop, run with a as the current timeline.
        action.Push({c.frame}).Record(Op::GotoFrame2, {0});
        Run(action, a);
        EXPECT_EQ(display.log, c.log) << c.frame.n << c.frame.s << " (GotoFrame2)";
    }
}

TEST_F(ClipTest, GetInstanceAtDepthFindsOnlyDirectChildren) {
    display.Add(root, "low", -16383);
    Asm code;
    // No clip sits at depth 2 directly under root, so that lookup traces undefined.
    for (int depth : {1, -16383, 2}) {
        code.Push({depth, 1, "_root"}).Do(Op::GetVariable).Push({"getInstanceAtDepth"}).Do(Op::CallMethod);
        code.Do(Op::TargetPath).Do(Op::Trace);
    }
    Run(code, root);
    // b sits at depth 1 too, but inside a.
    EXPECT_EQ(host.lines, (Lines{"_level0.a", "_level0.low", "undefined"}));
}

// The constructor tracing "ctor 4" shows the init object's speed is copied onto the clip before
// Ball runs.
TEST_F(ClipTest, AttachMovieAppliesRegisteredClassAndInitObject) {
    // function Ball() { trace("ctor " + this.speed); } Object.registerClass("ball", Ball);
    Asm ctor;
    ctor.Push({"ctor "}).Push({"this"}).Do(Op::GetVariable).Push({"speed"}).Do(Op::GetMember).Do(Op::Add2).Do(Op::Trace);
    Asm code;
    code.Function("Ball", {}, ctor);
    code.Push({"Ball"}).Do(Op::GetVariable).Push({"ball", 2, "Object"}).Do(Op::GetVariable);
    code.Push({"registerClass"}).Do(Op::CallMethod).Do(Op::Pop);
    // Builds {speed: 4}, which stays on the stack as the fourth attachMovie argument under 3, "b1"
    // and "ball".
    code.Push({"speed", 4, 1}).Do(Op::InitObject);
    code.Push({3, "b1", "ball", 4, "_root"}).Do(Op::GetVariable).Push({"attachMovie"}).Do(Op::CallMethod);
    code.Push({"Ball"}).Do(Op::GetVariable).Do(Op::InstanceOf).Do(Op::Trace);
    // An unregistered linkage name makes attachMovie return undefined.
    code.Push({3, "b2", "missing", 3, "_root"}).Do(Op::GetVariable).Push({"attachMovie"}).Do(Op::CallMethod).Do(Op::Trace);
    Run(code, root);
    EXPECT_EQ(host.lines, (Lines{"ctor 4", "true", "undefined"}));
    EXPECT_NE(vm.RegisteredClass("ball"), nullptr);
}

// Steps run in order on one Vm, so the registration made by the first step persists through the
// refused calls until null removes it.
TEST_F(ClipTest, RegisterClassTakesAFunctionDropsOnNullAndRefusesTheRest) {
    Asm define;
    define.Function("Ball", {}, Asm());
    Run(define, root);
    Object* ball = vm.Get(vm.RootObject(), "Ball").AsObject();
    const struct {
        const char* name;
        std::vector<P> reversedArgs;
        const char* result;
        bool registeredAfter;
    } steps[] = {
        {"a function", {P("Ball"), P("ball")}, "true", true},
        {"no class", {P("ball")}, "false", true},
        {"undefined", {P::Undef(), P("ball")}, "false", true},
        {"a number", {P(1), P("ball")}, "false", true},
        {"an empty name", {P("Ball"), P("")}, "false", true},
        {"null", {P::Null(), P("ball")}, "true", false},
    };
    for (const auto& step : steps) {
        host.lines.clear();
        Asm code;
        for (const P& arg : step.reversedArgs) {
            code.Push({arg});
            // Only the name Ball is turned into the function object; every other argument is
            // pushed as the literal itself.
            if (arg.k == P::K::Str && arg.s == "Ball") code.Do(Op::GetVariable);
        }
        code.Push({static_cast<int>(step.reversedArgs.size()), "Object"}).Do(Op::GetVariable);
        code.Push({"registerClass"}).Do(Op::CallMethod).Do(Op::Trace);
        Run(code, root);
        EXPECT_EQ(host.lines, (Lines{step.result})) << step.name;
        EXPECT_EQ(vm.RegisteredClass("ball"), step.registeredAfter ? ball : nullptr) << step.name;
    }
}

// Each argument object traces its position when converted, so an in-order trace of 0 to n-1, once
// each, shows left-to-right conversion with one conversion per argument.
TEST_F(ClipTest, DisplayMethodsConvertTheirArgumentsInOrder) {
    // Each argument is an object whose toString and valueOf trace its position.
    const struct {
        const char* method;
        int converted;  // leading arguments the method turns into strings or numbers
    } cases[] = {
        {"duplicateMovieClip", 2},
        {"attachMovie", 3},
        {"createEmptyMovieClip", 2},
        {"createTextField", 6},
        {"loadMovie", 2},
        {"loadVariables", 2},
        {"getURL", 3},
    };
    for (const auto& c : cases) {
        host.lines.clear();
        Asm code;
        // Objects are built from the last argument down, so argument 0 ends on top of the stack,
        // where the call takes its first argument.
        for (int i = c.converted - 1; i >= 0; --i) {
            Asm body;
            body.Push({std::to_string(i)}).Do(Op::Trace).Push({1}).Do(Op::Return);
            // Both toString and valueOf share one body, so either conversion traces the same index
            // and returns 1.
            code.Push({"toString"}).Function("", {}, body).Push({"valueOf"}).Function("", {}, body);
            code.Push({2}).Do(Op::InitObject);
        }
        code.Push({c.converted, "a"}).Do(Op::GetVariable).Push({c.method}).Do(Op::CallMethod).Do(Op::Pop);
        Run(code, root);
        Lines expected;
        for (int i = 0; i < c.converted; ++i) expected.push_back(std::to_string(i));
        EXPECT_EQ(host.lines, expected) << c.method;
    }
}

TEST_F(ClipTest, ReferenceToARemovedClipFindsItsSuccessor) {
    Asm keep;
    keep.Push({"ref", "a"}).Do(Op::GetVariable).Do(Op::SetVariable);
    Run(keep, root);
    vm.ClipRemoved(a);  // the movie tells the VM before the clip goes
    display.clips[a].alive = false;
    // A new clip with the same name and depth but 2 frames stands in the old one's place.
    ClipId again = display.Add(root, "a", 1, 2);
    Asm use;
    // The stored reference reaches the new clip and reads 2. Once that clip is dead too, the same
    // read gives undefined.
    use.Push({"ref"}).Do(Op::GetVariable).Push({"_totalframes"}).Do(Op::GetMember).Do(Op::Trace);
    Run(use, root);
    display.clips[again].alive = false;
    Run(use, root);
    EXPECT_EQ(host.lines, (Lines{"2", "undefined"}));
}

TEST_F(ClipTest, GetUrlRaisesFsCommandsAndHandsOtherUrlsToTheHost) {
    Asm code;
    // The fscommand prefix matches in any letter case; the rest of the URL becomes the command and
    // the target becomes its argument.
    code.StringRecord(Op::GetUrl, {"FSCommand:quit", ""});
    code.StringRecord(Op::GetUrl, {"fscommand:fullscreen", "true"});
    code.StringRecord(Op::GetUrl, {"http://example.test/", "_blank"});
    code.Push({"data.txt", "a"}).Record(Op::GetUrl2, {0xC0});  // loadVariables into a
    code.Push({"", "a"}).Record(Op::GetUrl2, {0x40});          // unloadMovie(a)
    Run(code, root);
    EXPECT_EQ(host.commands, (std::vector<std::pair<std::string, std::string>>{{"quit", ""}, {"fullscreen", "true"}}));
    EXPECT_EQ(host.urls, (std::vector<std::pair<std::string, std::string>>{{"http://example.test/", "_blank"}}));
    EXPECT_EQ(display.log, (Lines{"vars a data.txt", "unload a"}));
}

// Both the trace and the Stop inside f act on a, where f was defined, although root makes the
// call.
TEST_F(ClipTest, FunctionsRunOnTheTimelineThatDefinedThem) {
    // Defined on a, called from root: plain names resolve on a.
    Asm body;
    body.TraceVar("where").Do(Op::Stop);
    Asm define;
    define.SetVar("where", P("in a")).Function("f", {}, body);
    // Storing f on _root lets the root script call it by its plain name.
    define.Push({"_root"}).Do(Op::GetVariable).Push({"f", "f"}).Do(Op::GetVariable).Do(Op::SetMember);
    Run(define, a);
    Asm call;
    call.SetVar("where", P("in root")).Call("f", 0).Do(Op::Pop);
    Run(call, root);
    EXPECT_EQ(host.lines, (Lines{"in a"}));
    EXPECT_EQ(display.log, (Lines{"stop a"}));
}

TEST_F(ClipTest, WaitForFrameSkipsWhenNotLoaded) {
    display.loadedFrames = 2;
    Asm code;
    // Each record carries frame 5 and a skip count of 2. With two frames loaded, the next two
    // actions, the Push and the Trace, are skipped; frame 1 is loaded, so loaded is traced.
    code.Record(Op::WaitForFrame, {5, 0, 2}).Push({"skipped"}).Do(Op::Trace);
    code.Record(Op::WaitForFrame, {1, 0, 2}).Push({"loaded"}).Do(Op::Trace);
    Run(code, root);
    EXPECT_EQ(host.lines, (Lines{"loaded"}));
}

TEST_F(ClipTest, ChildrenAreEnumeratedAndTextFieldsExposeText) {
    // A text field child takes text through SetMember and reads it back, typeof gives object
    // rather than movieclip, and root's enumerable keys include both children.
    ClipId field = display.Add(root, "label", 3, 1, ClipKind::TextField);
    (void)field;
    Asm code;
    code.Push({"label"}).Do(Op::GetVariable).Push({"text", "hi"}).Do(Op::SetMember);
    code.Push({"label"}).Do(Op::GetVariable).Push({"text"}).Do(Op::GetMember).Do(Op::Trace);
    code.Push({"label"}).Do(Op::GetVariable).Do(Op::TypeOf).Do(Op::Trace);
    Run(code, root);
    EXPECT_EQ(host.lines, (Lines{"hi", "object"}));
    std::vector<std::string> keys = vm.EnumerableKeys(vm.ObjectForClip(root));
    EXPECT_NE(std::find(keys.begin(), keys.end(), "a"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "label"), keys.end());
}

// setRGB(0xFF8000) sets the red multiplier to 0 and the green offset to 0x80 = 128, and getRGB
// returns the same colour as the decimal 16744448.
TEST_F(ClipTest, ColorSetRgbWritesAColourTransform) {
    Asm code;
    code.Push({"c", "a", 1, "Color"}).Do(Op::NewObject).Do(Op::SetVariable);
    code.Push({0xFF8000, 1, "c"}).Do(Op::GetVariable).Push({"setRGB"}).Do(Op::CallMethod).Do(Op::Pop);
    code.Push({0, "c"}).Do(Op::GetVariable).Push({"getRGB"}).Do(Op::CallMethod).Do(Op::Trace);
    Run(code, root);
    EXPECT_EQ(host.lines, (Lines{"16744448"}));
    EXPECT_EQ(display.clips[a].color.rMul, 0);
    EXPECT_EQ(display.clips[a].color.gAdd, 128);
}

}  // namespace
}  // namespace velmora::avm1
