// The order in which a tick runs timelines, clip events and frame scripts, and where a
// script stops when it takes its own clip off the display list; movies made with swfgen.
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

// trace(this._name + suffix)
Asm TraceName(const std::string& suffix) {
    Asm a;
    // `this` resolves to the clip whose frame or handler runs the script, so each instance traces
    // its own instance name. That is how the expected lines tell a, b and child apart even where
    // two of them share a sprite.
    a.Push({"this"}).Do(Op::GetVariable).Push({"_name"}).Do(Op::GetMember).Push({P(suffix)}).Do(Op::Add2);
    a.Do(Op::Trace);
    return a;
}

// Traces one fixed string; the tests use it to mark root frames and clip event handlers in the
// log.
Asm Trace(const std::string& text) {
    Asm a;
    a.Push({P(text)}).Do(Op::Trace);
    return a;
}

// Each test gets a fresh player whose trace output lands in lines, so a test checks one whole
// ordered log.
class ExecutionOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        movie::PlayerCallbacks callbacks;
        // The callback must be installed before Load, because loading already runs the first
        // frame's scripts, as the "load" group of the first test shows.
        callbacks.trace = [this](std::string_view line) { lines.emplace_back(line); };
        scripted.SetCallbacks(callbacks);
    }
    movie::Player& Player() { return scripted.GetPlayer(); }

    ScriptedPlayer scripted;
    std::vector<std::string> lines;
};

TEST_F(ExecutionOrderTest, TimelinesTakeTurnsNewestFirstEachWithItsEnterFrameBeforeItsScripts) {
    swfgen::MovieBuilder m(6, {0, 2000, 0, 2000}, 10);
    // Sprite 1: three frames tracing "<name> <frame>", stopping on the last.
    swfgen::TagList leaf = m.NewSprite();
    for (int frame = 1; frame <= 3; ++frame) {
        Asm script = TraceName(" " + std::to_string(frame));
        // Stopping on frame 3 keeps each timeline from looping back, so every frame line appears
        // at most once per clip.
        if (frame == 3) script.Do(Op::Stop);
        leaf.DoAction(script.Bytes());
        leaf.ShowFrame();
    }
    m.DefineSprite(1, leaf);
    // Sprite 2: the same, and its frame 2 places a sprite 1 named "child".
    swfgen::TagList parent = m.NewSprite();
    for (int frame = 1; frame <= 3; ++frame) {
        Asm script = TraceName(" " + std::to_string(frame));
        if (frame == 3) script.Do(Op::Stop);
        parent.DoAction(script.Bytes());
        // The child enters on the parent's second frame, so it first runs during tick 1. From tick
        // 2 on, being the newest clip, it is visited before b and a.
        if (frame == 2) {
            swf::PlaceObject child = swfgen::Placement(1, 1);
            child.name = "child";
            parent.Place(child);
        }
        parent.ShowFrame();
    }
    m.DefineSprite(2, parent);

    m.DoAction(Trace("root 1").Bytes());
    swf::PlaceObject a = swfgen::Placement(2, 1);
    a.name = "a";
    // The enterFrame handler lets the log show that a clip raises enterFrame before its frame
    // script each tick, and still raises it on tick 3 after a has stopped.
    a.clipActions.push_back({swf::kClipEnterFrame, 0, Trace("a enterFrame").Bytes()});
    m.Place(a);
    swf::PlaceObject b = swfgen::Placement(1, 2);
    b.name = "b";
    m.Place(b);
    m.ShowFrame();
    m.DoAction(Trace("root 2").Bytes());
    m.ShowFrame();
    m.DoAction(Trace("root 3").Do(Op::Stop).Bytes());
    m.ShowFrame();

    Player().Load(m.Build());
    // Load covers frame 1; the three ticks advance to frames 2 and 3 and then one tick in which
    // only child still has a frame script to run.
    for (int tick = 0; tick < 3; ++tick) Player().RunFrame();
    // Placed clips run their first frame at once, in placement order; after that every
    // tick visits the newest clip first (a child placed later before its parent), and a
    // stopped clip still raises its enterFrame.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "root 1", "a 1", "b 1",                             // load
                         "b 2", "a enterFrame", "a 2", "child 1", "root 2",  // tick 1
                         "child 2", "b 3", "a enterFrame", "a 3", "root 3",  // tick 2
                         "child 3", "a enterFrame",                          // tick 3
                     }));
}

// A clip placed on frame 1 runs `script` once; the root stops there, and its frame 2
// removes the clip. The clip's unload handler makes a call too.
std::vector<uint8_t> SelfRemovingClip(const Asm& script) {
    swfgen::MovieBuilder m(6, {0, 2000, 0, 2000}, 10);
    swfgen::TagList sprite = m.NewSprite();
    sprite.DoAction(Asm(script).Do(Op::Stop).Bytes());
    sprite.ShowFrame();
    m.DefineSprite(1, sprite);
    // The root stops on frame 1, so only a goto made by the clip's script reaches frame 2, where
    // the removal tag takes the clip off and its unload handler runs.
    m.DoAction(Asm().Do(Op::Stop).Bytes());
    swf::PlaceObject clip = swfgen::Placement(1, 1);
    clip.name = "clip";
    Asm unload = Trace("unload");
    // The unload handler makes a call between its two traces. "unload done" in every expected log
    // shows that this call does not end the handler, though its clip is leaving.
    unload.Push({0, "nothing"}).Do(Op::CallFunction).Do(Op::Pop);
    unload.Push({"unload done"}).Do(Op::Trace);
    clip.clipActions.push_back({swf::kClipUnload, 0, unload.Bytes()});
    m.Place(clip);
    m.ShowFrame();
    m.Remove(1);
    m.ShowFrame();
    return m.Build();
}

// tellTarget("_root") gotoAndStop(2): takes the clip off without a call.
Asm& RootToFrame2(Asm& a) {
    // ActionSetTarget takes a NUL-terminated target name, and an empty one returns to the running
    // clip. ActionGotoFrame takes a zero-based frame index in two little-endian bytes, so {1, 0}
    // is frame 2.
    std::vector<uint8_t> root = {'_', 'r', 'o', 'o', 't', 0};
    return a.Record(Op::SetTarget, root).Record(Op::GotoFrame, {1, 0}).Record(Op::SetTarget, {0});
}

TEST_F(ExecutionOrderTest, ScriptStopsAtTheFirstCallAfterItsClipLeftTheDisplayList) {
    struct Case {
        const char* name;
        Asm script;
        std::vector<std::string> expected;
    };
    std::vector<Case> cases;
    {
        Asm a = Trace("before");
        // Builds _parent.gotoAndStop(2): the argument 2 lies under the argument count 1, the
        // object and the method name, which CallMethod takes off first.
        a.Push({2, 1, "_parent"}).Do(Op::GetVariable).Push({"gotoAndStop"}).Do(Op::CallMethod).Do(Op::Pop);
        a.Push({"after the removing call"}).Do(Op::Trace);
        // The goto reaches the root's frame 2 and unloads the clip during the call, so the
        // script's next trace never runs.
        cases.push_back({"a method call that removes the clip", a, {"before", "unload", "unload done"}});
    }
    {
        Asm a = Trace("before");
        RootToFrame2(a).Push({"after tellTarget"}).Do(Op::Trace);
        // Without a call the script goes on after its clip left, tracing "after tellTarget". The
        // call to the undefined "nothing" is the first call after that, so it ends the script and
        // "after a call" never shows.
        a.Push({0, "nothing"}).Do(Op::CallFunction).Do(Op::Pop).Push({"after a call"}).Do(Op::Trace);
        cases.push_back(
            {"a removal without a call", a, {"before", "after tellTarget", "unload", "unload done"}});
    }
    {
        Asm a = Trace("before");
        // A method call and a new on the undefined value don't stop the script, but new Object
        // does: its trace is missing from the expected lines.
        RootToFrame2(a).Push({0, "missing"}).Do(Op::GetVariable).Push({"f"}).Do(Op::CallMethod).Do(Op::Pop);
        a.Push({"after a call on undefined"}).Do(Op::Trace);
        a.Push({0, "missing"}).Do(Op::GetVariable).Push({"f"}).Do(Op::NewMethod).Do(Op::Pop);
        a.Push({"after new on undefined"}).Do(Op::Trace);
        a.Push({0, "Object"}).Do(Op::NewObject).Do(Op::Pop).Push({"after new Object"}).Do(Op::Trace);
        cases.push_back(
            {"calls on undefined look at nothing",
             a,
             {"before", "after a call on undefined", "after new on undefined", "unload", "unload done"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared per case, and each Load replaces the previous case's movie in the
        // same player.
        lines.clear();
        Player().Load(SelfRemovingClip(c.script));
        Player().RunFrame();
        EXPECT_EQ(lines, c.expected);
    }
}

TEST_F(ExecutionOrderTest, ACopyRunsItsCopiedInitializeAndConstructHandlersBeforeTheNextBlock) {
    swfgen::MovieBuilder m(6, {0, 2000, 0, 2000}, 10);
    swfgen::TagList sprite = m.NewSprite();
    sprite.DoAction(TraceName(" frame 1").Do(Op::Stop).Bytes());
    sprite.ShowFrame();
    m.DefineSprite(1, sprite);
    swf::PlaceObject orig = swfgen::Placement(1, 1);
    orig.name = "orig";
    orig.clipActions = {{swf::kClipInitialize, 0, TraceName(" initialize").Bytes()},
                        {swf::kClipConstruct, 0, TraceName(" construct").Bytes()},
                        {swf::kClipLoad, 0, TraceName(" load").Bytes()}};
    m.Place(orig);
    Asm dup;
    // duplicateMovieClip("copy", 5) on orig: the arguments are pushed last first, then the count
    // 2, the object and the method name.
    dup.Push({5, "copy", 2, "orig"}).Do(Op::GetVariable).Push({"duplicateMovieClip"}).Do(Op::CallMethod);
    dup.Do(Op::Pop).Push({"after dup"}).Do(Op::Trace);
    m.DoAction(dup.Bytes());
    m.DoAction(Trace("next block").Do(Op::Stop).Bytes());
    m.ShowFrame();
    Player().Load(m.Build());
    // The copy's initialize and construct handlers run after the duplicating block ends and before
    // the next block. The load handlers and frame 1 scripts of both clips run only after every
    // root block of the frame.
    EXPECT_EQ(lines, (std::vector<std::string>{"orig initialize", "orig construct", "after dup",
                                               "copy initialize", "copy construct", "next block", "orig load",
                                               "orig frame 1", "copy load", "copy frame 1"}));
}

TEST_F(ExecutionOrderTest, ASpriteReportsTheBytesOfItsOwnTagsTheRootThoseOfTheFile) {
    swfgen::MovieBuilder m(6, {0, 2000, 0, 2000}, 10);
    swfgen::TagList sprite = m.NewSprite();
    sprite.ShowFrame();
    sprite.ShowFrame();
    m.DefineSprite(1, sprite);
    swf::PlaceObject clip = swfgen::Placement(1, 1);
    clip.name = "clip";
    m.Place(clip);
    Asm script;
    for (const char* target : {"clip", "_root"}) {
        // Each target traces getBytesLoaded and then getBytesTotal, so the expected lines come in
        // pairs, clip first, then _root.
        for (const char* method : {"getBytesLoaded", "getBytesTotal"})
            script.Push({0, P(target)})
                .Do(Op::GetVariable)
                .Push({P(method)})
                .Do(Op::CallMethod)
                .Do(Op::Trace);
    }
    m.DoAction(script.Bytes());
    m.ShowFrame();
    const std::vector<uint8_t> file = m.Build();
    Player().Load(file);
    // The root reports the size of the whole built file, so the expectation uses file.size()
    // rather than a fixed number.
    const std::string fileSize = std::to_string(file.size());
    // Two ShowFrame tags and the End tag, two bytes each.
    EXPECT_EQ(lines, (std::vector<std::string>{"6", "6", fileSize, fileSize}));
}

}  // namespace
}  // namespace velmora::script
