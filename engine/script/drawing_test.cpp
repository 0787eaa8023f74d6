// The drawing API seen on screen: fills, gradients, bitmap fills and lines a script draws
// into a clip, read back as pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/script/scripted_player.h"
#include "engine/script/test_support.h"

namespace velmora::script {
namespace {

using namespace test;

struct Probe {
    int x, y;
    Rgba color;
    int tolerance;
};

// Renders the movie OneFrameOnWhite makes of `script`.
raster::Surface Draw(const Asm& script) {
    ScriptedPlayer player;
    player.GetPlayer().Load(test::OneFrameOnWhite(script));
    raster::Surface surface(200, 100);
    player.GetPlayer().Render(surface);
    return surface;
}

void ExpectProbes(const raster::Surface& surface, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        const uint32_t pixel = surface.Row(p.y)[p.x];
        const int got[] = {static_cast<int>((pixel >> 16) & 255), static_cast<int>((pixel >> 8) & 255),
                           static_cast<int>(pixel & 255)};
        const int want[] = {p.color.r, p.color.g, p.color.b};
        for (int i = 0; i < 3; ++i)
            EXPECT_LE(std::abs(got[i] - want[i]), p.tolerance)
                << "at " << p.x << "," << p.y << " channel " << i << " got " << got[i] << " want " << want[i];
    }
}

// Pushes an array of the values, given last first.
Asm& PushArray(Asm& a, std::initializer_list<P> reversed) {
    return a.Push(reversed).Push({static_cast<int>(reversed.size())}).Do(Op::InitArray);
}

// Pushes an object of the name/value pairs.
Asm& PushObject(Asm& a, std::initializer_list<P> pairs) {
    return a.Push(pairs).Push({static_cast<int>(pairs.size() / 2)}).Do(Op::InitObject);
}

// A clip "d" at depth 1 of the root.
Asm Clip() {
    Asm a;
    CallOn(a, "_root", "createEmptyMovieClip", {1, "d"});
    return a;
}

// d.<method>(type, [red, blue], alphas, ratios, <matrix>, extra...) with the matrix pushed by `matrix`;
// `extra` holds the optional arguments, last first.
Asm& Gradient(Asm& a, const char* method, const char* type, std::initializer_list<P> alphas,
              std::initializer_list<P> ratios, const std::function<void(Asm&)>& matrix,
              const std::vector<P>& extra = {}) {
    for (const P& p : extra) a.Push({p});
    matrix(a);
    PushArray(a, ratios);
    PushArray(a, alphas);
    PushArray(a, {0x0000FF, 0xFF0000});
    a.Push({P(type), static_cast<int>(5 + extra.size()), "d"}).Do(Op::GetVariable);
    return a.Push({P(method)}).Do(Op::CallMethod).Do(Op::Pop);
}

// The box form over the whole 200 x 20 band, turned by `r`.
std::function<void(Asm&)> Box(double w, double h, double r = 0) {
    return [=](Asm& a) { PushObject(a, {"matrixType", "box", "x", 0, "y", 0, "w", w, "h", h, "r", r}); };
}

// The band 0..200 x 0..20, then endFill (arguments go last first).
Asm& Band(Asm& a) {
    CallOn(a, "d", "moveTo", {0, 0});
    CallOn(a, "d", "lineTo", {0, 200});
    CallOn(a, "d", "lineTo", {20, 200});
    CallOn(a, "d", "lineTo", {20, 0});
    CallOn(a, "d", "lineTo", {0, 0});
    return CallOn(a, "d", "endFill", {});
}

constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kMid{128, 0, 127, 255};

// d.beginBitmapFill(<red and blue pixels>, <each 10 wide>, extra...); `extra` goes last first.
std::function<void(Asm&)> BitmapFill(std::vector<P> extra) {
    return [extra](Asm& a) {
        a.Push({"bmd", 0xFF0000, false, 1, 2, 4, "flash"})
            .Do(Op::GetVariable)
            .Push({"display"})
            .Do(Op::GetMember);
        a.Push({"BitmapData"}).Do(Op::NewMethod).Do(Op::SetVariable);
        CallOn(a, "bmd", "setPixel", {0x0000FF, 0, 1});
        for (const P& p : extra) a.Push({p});
        PushObject(a, {"a", 10, "b", 0, "c", 0, "d", 10, "tx", 0, "ty", 0});
        a.Push({"bmd"})
            .Do(Op::GetVariable)
            .Push({static_cast<int>(2 + extra.size()), "d"})
            .Do(Op::GetVariable);
        a.Push({"beginBitmapFill"}).Do(Op::CallMethod).Do(Op::Pop);
    };
}

struct FillCase {
    const char* name;
    std::function<void(Asm&)> fill;  // the fill calls made before the band is drawn
    std::vector<Probe> probes;
};

TEST(DrawingApi, GradientAndBitmapFillsPaintWhatTheirArgumentsDescribe) {
    const auto linear = [](std::function<void(Asm&)> matrix, std::vector<P> extra = {}) {
        return [=](Asm& a) {
            Gradient(a, "beginGradientFill", "linear", {100, 100}, {255, 0}, matrix, extra);
        };
    };
    const auto greenThen = [](std::function<void(Asm&)> more) {
        return [=](Asm& a) {
            CallOn(a, "d", "beginFill", {0x00FF00});
            more(a);
        };
    };
    const FillCase cases[] = {
        {"box", linear(Box(200, 20)), {{1, 10, kRed, 6}, {100, 10, kMid, 4}, {198, 10, kBlue, 6}}},
        // A quarter turn: the box's height, not its width, spans the gradient.
        {"turned box",
         linear(Box(200, 20, std::numbers::pi / 2)),
         {{100, 0, kRed, 10}, {100, 19, kBlue, 10}}},
        {"matrix",
         linear([](Asm& a) {
             PushObject(a, {"a", 200 / 1638.4, "b", 0, "c", 0, "d", 20 / 1638.4, "tx", 100, "ty", 10});
         }),
         {{1, 10, kRed, 6}, {100, 10, kMid, 4}, {198, 10, kBlue, 6}}},
        {"3x3 matrix",
         linear([](Asm& a) {
             PushObject(a, {"a", 200, "b", 0, "c", 0, "d", 0, "e", 20, "f", 0, "g", 100, "h", 10, "i", 1});
         }),
         {{1, 10, kRed, 6}, {100, 10, kMid, 4}, {198, 10, kBlue, 6}}},
        {"reflect",
         linear(Box(100, 20), {"reflect"}),
         {{1, 10, kRed, 8}, {99, 10, kBlue, 8}, {198, 10, kRed, 8}}},
        {"repeat", linear(Box(100, 20), {"repeat"}), {{99, 10, kBlue, 8}, {101, 10, kRed, 8}}},
        {"radial",
         [](Asm& a) {
             Gradient(a, "beginGradientFill", "radial", {100, 100}, {255, 0}, [](Asm& m) {
                 PushObject(m, {"a", 200 / 1638.4, "b", 0, "c", 0, "d", 200 / 1638.4, "tx", 100, "ty", 10});
             });
         },
         {{100, 10, kRed, 8}, {2, 10, kBlue, 8}}},
        // Alphas are clamped to 0..100; ratios may be fractional or NaN (0).
        {"alphas and ratios",
         [](Asm& a) {
             Gradient(a, "beginGradientFill", "linear", {300, -10}, {255, std::nan("")}, Box(200, 20));
         },
         {{1, 10, kWhite, 6}, {198, 10, kBlue, 6}}},
        // Calls the player rejects leave the fill as it was; an undefined type ends it.
        {"bad type",
         greenThen([](Asm& a) {
             Gradient(a, "beginGradientFill", "LINEAR", {100, 100}, {255, 0}, Box(200, 20));
         }),
         {{100, 10, kGreen, 0}}},
        {"ratio 256",
         greenThen([](Asm& a) {
             Gradient(a, "beginGradientFill", "linear", {100, 100}, {256, 0}, Box(200, 20));
         }),
         {{100, 10, kGreen, 0}}},
        {"counts differ",
         greenThen([](Asm& a) {
             Gradient(a, "beginGradientFill", "linear", {100}, {255, 0}, Box(200, 20));
         }),
         {{100, 10, kGreen, 0}}},
        {"too many",
         greenThen([](Asm& a) {
             Gradient(a, "beginGradientFill", "linear", {100, 100}, {255, 0}, Box(200, 20),
                      {"x", 0, "RGB", "pad"});
         }),
         {{100, 10, kGreen, 0}}},
        {"undefined type",
         greenThen([](Asm& a) {
             CallOn(a, "d", "beginGradientFill", {1, P::Undef()});
         }),
         {{100, 10, kWhite, 0}}},
        // A two-pixel bitmap, each pixel 10 wide, tiled by default and clamped when not.
        {"bitmap", BitmapFill({}), {{5, 10, kRed, 0}, {15, 10, kBlue, 0}, {25, 10, kRed, 0}}},
        {"clipped bitmap", BitmapFill({false}), {{5, 10, kRed, 0}, {15, 10, kBlue, 0}, {25, 10, kBlue, 0}}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Asm a = Clip();
        c.fill(a);
        ExpectProbes(Draw(Band(a)), c.probes);
    }
}

TEST(DrawingApi, LinesTakeGradientsAndLaterFillsCoverEarlierLines) {
    Asm a = Clip();
    // A black line at y 10, then a green band over it: the band covers the line.
    CallOn(a, "d", "lineStyle", {0, 10});
    CallOn(a, "d", "moveTo", {10, 0});
    CallOn(a, "d", "lineTo", {10, 200});
    CallOn(a, "d", "lineStyle", {});
    CallOn(a, "d", "beginFill", {0x00FF00});
    Band(a);
    // A 10 px line painted red to blue along y 50.
    CallOn(a, "d", "lineStyle", {10});
    Gradient(a, "lineGradientStyle", "linear", {100, 100}, {255, 0}, Box(200, 20));
    CallOn(a, "d", "moveTo", {50, 0});
    CallOn(a, "d", "lineTo", {50, 200});
    ExpectProbes(Draw(a), {{100, 10, kGreen, 0}, {2, 50, kRed, 8}, {100, 50, kMid, 6}, {197, 50, kBlue, 8}});
}

TEST(DrawingApi, AnOpenFillShowsClosedWithItsClosingEdgeStroked) {
    Asm a = Clip();
    CallOn(a, "d", "beginFill", {0x00FF00});
    CallOn(a, "d", "lineStyle", {0, 4});
    CallOn(a, "d", "moveTo", {10, 10});
    CallOn(a, "d", "lineTo", {10, 190});
    CallOn(a, "d", "lineTo", {90, 190});
    // No endFill: the edge from (190, 90) back to (10, 10) closes it.
    ExpectProbes(Draw(a), {{150, 30, kGreen, 0}, {100, 50, kBlack, 0}, {50, 60, kWhite, 0}});
}

}  // namespace
}  // namespace velmora::script
