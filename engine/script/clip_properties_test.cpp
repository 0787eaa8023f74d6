// Display and stage properties through the bridge: how set values are stored, how
// _width and _height rescale a turned clip, and what the timeline leaves alone.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/avm1/test_support.h"
#include "engine/script/movie_bridge.h"
#include "engine/script/property_rules.h"
#include "engine/script/scripted_player.h"
#include "tools/swfgen/movie_builder.h"
#include "tools/swfgen/shape_builder.h"

namespace velmora::script {
namespace {

using avm1::ClipProp;
using avm1::HostValue;
using avm1::Op;
using avm1::test::Asm;
using avm1::test::P;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PropertyRules, NumbersKeepThePlayersStoredForms) {
    const struct {
        double in;
        double twips;     // _x / _y
        int32_t integer;  // _soundbuftime
        double alpha;     // _alpha read back
    } cases[] = {
        {1.5, 30, 1, 1.171875},      {-5, -100, -5, -4.6875},          {2, 40, 2, 1.953125},
        {50, 1000, 50, 50},          {kInf, -2147483648.0, INT32_MIN, 0}, {-kInf, -2147483648.0, INT32_MIN, 0},
        {2e8, -2147483648.0, 200000000, -12800}, {-3e9, -2147483648.0, INT32_MIN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TwipsOfPixels(c.in), c.twips) << c.in;
        EXPECT_EQ(avm1::TruncateToInt32(c.in), c.integer) << c.in;
        EXPECT_DOUBLE_EQ(AlphaMultiplier(c.in) * 100, c.alpha) << c.in;
    }
    EXPECT_EQ(avm1::TruncateToInt32(kNaN), INT32_MIN);
}

// A clip's colour transform combined with its parent's, one channel: 8.8 fixed
// multipliers and whole offsets kept in 16 bits, products rounded down.
TEST(PropertyRules, ColourTransformsCombineInThePlayersFixedPoint) {
    const struct {
        float outerMul, outerAdd, innerMul, innerAdd;
        float mul, add;
    } cases[] = {
        {1, 0, 0.5f, 64, 0.5f, 64},
        {0.5f, 10, 0.5f, 50, 0.25f, 35},
        {0.5f, 0, 1, 3, 0.5f, 1},     // 1.5 rounds down
        {0.5f, 0, 1, -3, 0.5f, -2},   // -1.5 too
        {127.5f, 0, 1, -523, 127.5f, -1147},  // -66682.5 wraps in 16 bits
        {128, 0, 1, 0, -128, 0},     // 128 does not fit 8.8 in 16 bits
        {0.3f, 0, 1, 100, 0.296875f, 29},    // 0.3 is kept as 76/256
    };
    for (const auto& c : cases) {
        ColorTransform outer, inner;
        outer.gMul = c.outerMul;
        outer.gAdd = c.outerAdd;
        inner.gMul = c.innerMul;
        inner.gAdd = c.innerAdd;
        const ColorTransform t = CombineColorTransforms(outer, inner);
        EXPECT_EQ(t.gMul, c.mul) << c.outerMul << " " << c.innerAdd;
        EXPECT_EQ(t.gAdd, c.add) << c.outerMul << " " << c.innerAdd;
        EXPECT_EQ(t.rMul, 1);
        EXPECT_EQ(t.bAdd, 0);
    }
}

TEST(PropertyRules, QualityFromNumbersAndNames) {
    const struct {
        double highQuality;
        StageQuality quality;
    } numbers[] = {{0, StageQuality::Low},     {1, StageQuality::High},     {1.5, StageQuality::High},
                   {-5, StageQuality::High},   {2, StageQuality::Best},     {10, StageQuality::Best},
                   {kInf, StageQuality::Best}, {-kInf, StageQuality::High}};
    for (const auto& c : numbers) EXPECT_EQ(QualityOfHighQuality(c.highQuality), c.quality) << c.highQuality;
    EXPECT_EQ(ParseQuality("medium"), StageQuality::Medium);
    EXPECT_EQ(ParseQuality("BEST"), StageQuality::Best);
    EXPECT_EQ(ParseQuality("10"), std::nullopt);
    EXPECT_EQ(QualityName(StageQuality::Low), "LOW");
    EXPECT_EQ(HighQualityOf(StageQuality::Medium), 0);
}

// A movie with sprite 2 (a 200 x 100 px box) placed at depths 1-3 as s, t and u.
std::vector<uint8_t> BoxMovie(const std::vector<Asm>& scripts, const std::vector<Matrix>& moves = {}) {
    swfgen::MovieBuilder m(6, {0, 8000, 0, 8000}, 10);
    swfgen::ShapeBuilder box;
    box.SetStyles(box.AddFill(swfgen::SolidFill({0, 0, 255, 255})), 0, 0);
    box.Rect(0, 0, 200 * 20, 100 * 20);
    m.DefineShape(1, box.Build());
    swfgen::TagList sprite = m.NewSprite();
    sprite.Place(1, 1);
    sprite.ShowFrame();
    m.DefineSprite(2, sprite);
    int depth = 1;
    for (const char* name : {"s", "t", "u"}) {
        swf::PlaceObject place = swfgen::Placement(2, static_cast<uint16_t>(depth++));
        place.name = name;
        m.Place(place);
    }
    for (size_t frame = 0; frame < scripts.size(); ++frame) {
        if (frame > 0)
            for (size_t i = 0; i < moves.size(); ++i) m.Move(static_cast<uint16_t>(i + 1), moves[i]);
        m.DoAction(scripts[frame].Bytes());
        m.ShowFrame();
    }
    return m.Build();
}

// The player scales along the turned box of the unscaled content: the side set gets
// the new extent over that box's, the other side its present extent over the box's.
TEST(ClipExtent, TurnedClipsScaleAlongTheirTurnedBox) {
    const struct {
        ClipProp prop;
        double value;
        double xScale, yScale, width, height;  // after the set
    } steps[] = {
        {ClipProp::Rotation, 90, 100, 100, 100, 200},
        {ClipProp::Width, 50, 50, 100, 100, 100},  // x scales, though it now runs up the screen
        {ClipProp::Width, 50, 50, 50, 50, 100},
        {ClipProp::Rotation, 0, 50, 50, 100, 50},
        {ClipProp::Height, 100, 50, 100, 100, 100},
        {ClipProp::XScale, -100, -100, 100, 200, 100},
        {ClipProp::Width, 100, -50, 100, 100, 100},  // a mirrored side stays mirrored
        {ClipProp::Width, -1, -50, 100, 100, 100},   // no negative sizes
    };
    movie::Player player;
    player.Load(BoxMovie({Asm()}));
    MovieBridge bridge(player);
    const avm1::ClipId s = bridge.ChildByName(player.Root()->Owner().serial, "s", false);
    ASSERT_NE(s, avm1::kNoClip);
    for (const auto& step : steps) {
        bridge.SetProperty(s, step.prop, HostValue::Number(step.value));
        EXPECT_NEAR(bridge.GetProperty(s, ClipProp::XScale).number, step.xScale, 1e-6) << step.value;
        EXPECT_NEAR(bridge.GetProperty(s, ClipProp::YScale).number, step.yScale, 1e-6) << step.value;
        EXPECT_NEAR(bridge.GetProperty(s, ClipProp::Width).number, step.width, 1e-6) << step.value;
        EXPECT_NEAR(bridge.GetProperty(s, ClipProp::Height).number, step.height, 1e-6) << step.value;
    }
}

// Infinite scales and turns read back (a turn by an infinity is NaN) and leave the
// picture as it was; infinite or huge coordinates become the lowest twip count.
TEST(ClipExtent, InfinitiesReadBackWithoutBreakingTheMatrix) {
    movie::Player player;
    player.Load(BoxMovie({Asm()}));
    MovieBridge bridge(player);
    const avm1::ClipId s = bridge.ChildByName(player.Root()->Owner().serial, "s", false);
    bridge.SetProperty(s, ClipProp::XScale, HostValue::Number(kInf));
    bridge.SetProperty(s, ClipProp::Rotation, HostValue::Number(-kInf));
    bridge.SetProperty(s, ClipProp::X, HostValue::Number(kInf));
    EXPECT_EQ(bridge.GetProperty(s, ClipProp::XScale).number, kInf);
    EXPECT_TRUE(std::isnan(bridge.GetProperty(s, ClipProp::Rotation).number));
    EXPECT_EQ(bridge.GetProperty(s, ClipProp::X).number, -107374182.4);
    EXPECT_EQ(bridge.GetProperty(s, ClipProp::Width).number, 200);
}

// Once a script moves, scales or recolours an instance, the timeline's later moves
// leave its matrix alone; an instance no script touched still follows them.
TEST(ClipExtent, TimelineMovesSkipWhatAScriptTransformed) {
    Asm frame1, frame2;
    frame1.Push({"s"}).Do(Op::GetVariable).Push({"_y", 5}).Do(Op::SetMember);
    frame1.Push({"u"}).Do(Op::GetVariable).Push({"_alpha", 50}).Do(Op::SetMember);
    for (const char* name : {"s", "t", "u"})
        frame2.Push({P(name)}).Do(Op::GetVariable).Push({"_x"}).Do(Op::GetMember).Do(Op::Trace);
    frame2.Do(Op::Stop);
    const Matrix moved{1, 0, 0, 1, 40 * 20, 0};
    ScriptedPlayer scripted;
    std::vector<std::string> lines;
    movie::PlayerCallbacks callbacks;
    callbacks.trace = [&](std::string_view line) { lines.emplace_back(line); };
    scripted.SetCallbacks(callbacks);
    scripted.GetPlayer().Load(BoxMovie({frame1, frame2}, {moved, moved, moved}));
    scripted.GetPlayer().RunFrame();
    EXPECT_EQ(lines, (std::vector<std::string>{"0", "40", "0"}));
}

}  // namespace
}  // namespace velmora::script
