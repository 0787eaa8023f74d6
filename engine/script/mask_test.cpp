// Masks and scroll rectangles set by script, read back as pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/script/scripted_player.h"
#include "engine/script/test_support.h"

namespace velmora::script {
namespace {

using namespace test;

// A run's 200 by 100 pixel surface and its trace lines; each Play call fills a new one.
struct Played {
    raster::Surface surface{200, 100};
    std::vector<std::string> lines;
};

// Renders the movie OneFrameOnWhite makes of `script`, keeping its trace lines.
Played Play(const Asm& script) {
    Played run;
    // A fresh player per call, so the looped cases and the replayed script in
    // ANewMaskReplacesTheOldAndNullTakesItAway share no state.
    ScriptedPlayer player;
    movie::PlayerCallbacks callbacks;
    callbacks.trace = [&run](std::string_view line) { run.lines.emplace_back(line); };
    player.SetCallbacks(callbacks);
    // Load already runs the one frame's script, so rendering right after it shows what the script
    // built.
    player.GetPlayer().Load(test::OneFrameOnWhite(script));
    player.GetPlayer().Render(run.surface);
    return run;
}

// A clip `name` at `depth` holding a filled rectangle (pixels).
Asm& Rect(Asm& a, const char* name, int depth, int color, int x0, int y0, int x1, int y1) {
    // CallOn arguments are listed last first: {depth, name} is createEmptyMovieClip(name, depth)
    // and {y0, x0} is moveTo(x0, y0).
    CallOn(a, "_root", "createEmptyMovieClip", {depth, name});
    CallOn(a, name, "beginFill", {color});
    CallOn(a, name, "moveTo", {y0, x0});
    CallOn(a, name, "lineTo", {y0, x1});
    CallOn(a, name, "lineTo", {y1, x1});
    CallOn(a, name, "lineTo", {y1, x0});
    return CallOn(a, name, "endFill", {});
}

// trace(clip.setMask(<pushed argument>))
Asm& TraceSetMask(Asm& a, const char* clip) {
    // 1 is setMask's argument count, on top of the argument the caller pushed before.
    return a.Push({1, clip}).Do(Op::GetVariable).Push({"setMask"}).Do(Op::CallMethod).Do(Op::Trace);
}

// Opaque ARGB pixels as read from the surface; Rect itself takes colors as plain 0xRRGGBB.
constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

struct MaskCase {
    const char* name;
    std::function<void(Asm&)> argument;  // pushes setMask's argument
    const char* result;
    bool masked;
};

// A red 0..100 square under a blue 50..150 x 0..50 mask at a higher depth.
TEST(ScriptMask, SetMaskClipsByTheMaskWhichIsNoLongerDrawn) {
    // A clip, a relative path or an absolute path each resolve to m and return true. A missing
    // name or a plain object returns false and leaves r unmasked. null returns true but sets no
    // mask.
    const MaskCase cases[] = {
        {"clip", [](Asm& a) { a.Push({"m"}).Do(Op::GetVariable); }, "true", true},
        {"path", [](Asm& a) { a.Push({"m"}); }, "true", true},
        {"root path", [](Asm& a) { a.Push({"_root.m"}); }, "true", true},
        {"missing", [](Asm& a) { a.Push({"nothing"}); }, "false", false},
        {"plain object", [](Asm& a) { a.Push({0}).Do(Op::InitObject); }, "false", false},
        {"null", [](Asm& a) { a.Push({P::Null()}); }, "true", false},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        Asm a;
        Rect(a, "r", 1, 0xFF0000, 0, 0, 100, 100);
        Rect(a, "m", 2, 0x0000FF, 50, 0, 150, 50);
        c.argument(a);
        TraceSetMask(a, "r");
        const Played run = Play(a);
        EXPECT_EQ(run.lines, std::vector<std::string>{c.result});
        const raster::Surface& s = run.surface;
        // Point (75, 25) lies in both r and m, (25, 75) in r only, and (125, 25) in m only.
        if (c.masked) {
            EXPECT_EQ(s.Row(25)[75], kRed);     // under the mask
            EXPECT_EQ(s.Row(75)[25], kWhite);   // outside it
            EXPECT_EQ(s.Row(25)[125], kWhite);  // the mask itself does not show
        } else {
            EXPECT_EQ(s.Row(25)[75], kBlue);
            EXPECT_EQ(s.Row(75)[25], kRed);
            EXPECT_EQ(s.Row(25)[125], kBlue);
        }
    }
}

TEST(ScriptMask, ANewMaskReplacesTheOldAndNullTakesItAway) {
    Asm a;
    Rect(a, "r", 1, 0xFF0000, 0, 0, 100, 100);
    Rect(a, "m", 2, 0x0000FF, 0, 0, 50, 50);
    Rect(a, "n", 3, 0x0000FF, 50, 50, 100, 100);
    a.Push({"m"});
    TraceSetMask(a, "r");
    a.Push({"n"});
    TraceSetMask(a, "r");  // m shows again; n clips
    Played run = Play(a);
    // m, no longer a mask, draws blue over r at (25, 25), while n now clips r to 50..100 on both
    // axes.
    EXPECT_EQ(run.surface.Row(25)[25], kBlue);
    EXPECT_EQ(run.surface.Row(75)[75], kRed);
    EXPECT_EQ(run.surface.Row(75)[25], kWhite);

    // The same script gains a third call, setMask(undefined), and is played again from scratch.
    a.Push({P::Undef()});
    TraceSetMask(a, "r");
    run = Play(a);
    EXPECT_EQ(run.lines, (std::vector<std::string>{"true", "true", "true"}));
    // With the mask gone, r shows in full and n draws as a plain blue clip over it.
    EXPECT_EQ(run.surface.Row(75)[25], kRed);
    EXPECT_EQ(run.surface.Row(75)[75], kBlue);
}

// scrollRect shows x..x+width, y..y+height of the content with that corner at the clip's origin.
TEST(ScriptMask, ScrollRectShiftsAndClipsTheContent) {
    Asm a;
    Rect(a, "r", 1, 0xFF0000, 0, 0, 100, 100);
    CallOn(a, "r", "beginFill", {0x0000FF});
    CallOn(a, "r", "moveTo", {60, 60});
    CallOn(a, "r", "lineTo", {60, 100});
    CallOn(a, "r", "lineTo", {100, 100});
    CallOn(a, "r", "lineTo", {100, 60});
    CallOn(a, "r", "endFill", {});
    a.Push({"r"}).Do(Op::GetVariable).Push({"_x", 20}).Do(Op::SetMember);
    // Assigns new flash.geom.Rectangle(50, 50, 30, 30) to r.scrollRect: the four arguments are
    // pushed last first, then the count 4, with the class looked up through flash.geom.
    a.Push({"r"}).Do(Op::GetVariable).Push({"scrollRect", 30, 30, 50, 50, 4, "flash"}).Do(Op::GetVariable);
    a.Push({"geom"}).Do(Op::GetMember).Push({"Rectangle"}).Do(Op::NewMethod).Do(Op::SetMember);
    for (const char* field : {"x", "y", "width", "height"})
        a.Push({"r"})
            .Do(Op::GetVariable)
            .Push({"scrollRect"})
            .Do(Op::GetMember)
            .Push({field})
            .Do(Op::GetMember)
            .Do(Op::Trace);
    const Played run = Play(a);
    // The fields read back as x, y, width and height, in that order.
    EXPECT_EQ(run.lines, (std::vector<std::string>{"50", "50", "30", "30"}));
    const raster::Surface& s = run.surface;
    EXPECT_EQ(s.Row(5)[25], kRed);    // content (50, 50) at the clip's origin (20, 0)
    EXPECT_EQ(s.Row(15)[35], kBlue);  // content (60, 60)
    EXPECT_EQ(s.Row(25)[45], kBlue);
    // Rows past 30 and columns past 20 + 30 = 50 are clipped away; columns left of the clip's
    // origin at 20 hold nothing.
    EXPECT_EQ(s.Row(35)[25], kWhite);  // past the rectangle's 30 pixels
    EXPECT_EQ(s.Row(5)[55], kWhite);
    EXPECT_EQ(s.Row(5)[5], kWhite);
}

}  // namespace
}  // namespace velmora::script
