// The MovieClip drawing API: arguments checked and turned into styles the way the
// player reads them, then handed to the display host.
#include <algorithm>
#include <cmath>

#include "engine/avm1/builtins.h"
#include "engine/avm1/builtins_bitmap.h"

namespace velmora::avm1 {

namespace {

// Script coordinates and widths are in pixels; multiplying by 20 gives twips, so 1.5 px becomes 30
// twips.
constexpr double kTwipsPerPixel = 20;
// The gradient square is 32768 twips (1638.4 pixels) wide.
constexpr double kGradientSquare = 1638.4;

// Maps a 0..100 percentage to a 0..255 byte. NaN counts as 0, and values outside the range are
// clamped first. For example, 50 becomes 127.5, which lround rounds to 128, and 150 clamps to 100,
// giving 255.
uint8_t AlphaOf(double percent) {
    if (std::isnan(percent)) percent = 0;
    return static_cast<uint8_t>(std::lround(std::clamp(percent, 0.0, 100.0) * 2.55));
}

// The number goes through ToInt32 and is then read as unsigned, so each byte cast keeps only its
// own 8 bits and the top byte is ignored. For example, 0xFF8040 gives r=0xFF, g=0x80, b=0x40, and
// -1 gives white.
Rgba ColorOf(Vm& vm, const Value& rgb, uint8_t alpha) {
    const auto c = static_cast<uint32_t>(vm.ToInt32(rgb));
    return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), alpha};
}

// A missing property, or one that converts to NaN or infinity, counts as 0, so the matrix
// arithmetic below always stays finite.
double Number(Vm& vm, Object* o, std::string_view name) {
    const double v = vm.ToNumber(vm.Get(o, name));
    return std::isfinite(v) ? v : 0;
}

// The gradient square -> clip twips, from the script's matrix object: the "box" form
// (x, y, w, h, r as Matrix.createGradientBox), a flash.geom.Matrix's a..ty, or the
// older 3x3 form whose a, b, d, e, g, h map a unit square centred on the origin.
Matrix GradientMatrix(Vm& vm, Object* m) {
    // Scaling by w/1638.4 makes the 32768-twip square span 20*w twips, that is, w pixels. The
    // translation is the centre of the box in twips. For example, x=10, w=100, r=0 gives
    // a=100/1638.4 and tx=(10+50)*20=1200.
    if (vm.ToString(vm.Get(m, "matrixType")) == "box") {
        const double w = Number(vm, m, "w"), h = Number(vm, m, "h"), r = Number(vm, m, "r");
        const double sx = w / kGradientSquare, sy = h / kGradientSquare;
        return {std::cos(r) * sx,
                std::sin(r) * sy,
                -std::sin(r) * sx,
                std::cos(r) * sy,
                (Number(vm, m, "x") + w / 2) * kTwipsPerPixel,
                (Number(vm, m, "y") + h / 2) * kTwipsPerPixel};
    }
    // The 3x3 form is recognised by having g and no tx. Dividing a, b, d and e by 1638.4 turns a
    // value of 1638.4 into a scale of 1, and g and h are pixel offsets converted to twips.
    if (!vm.Has(m, "tx") && vm.Has(m, "g")) {
        const double k = 1 / kGradientSquare;
        return {Number(vm, m, "a") * k,
                Number(vm, m, "b") * k,
                Number(vm, m, "d") * k,
                Number(vm, m, "e") * k,
                Number(vm, m, "g") * kTwipsPerPixel,
                Number(vm, m, "h") * kTwipsPerPixel};
    }
    // In the flash.geom.Matrix form, a..d are used unchanged and only tx and ty are converted from
    // pixels to twips.
    return {Number(vm, m, "a"),
            Number(vm, m, "b"),
            Number(vm, m, "c"),
            Number(vm, m, "d"),
            Number(vm, m, "tx") * kTwipsPerPixel,
            Number(vm, m, "ty") * kTwipsPerPixel};
}

// Anything that is not an array object yields an empty list, so a bad colors, alphas or ratios
// argument only fails the length comparison.
std::vector<Value> Elements(const Value& v) {
    Object* o = v.AsObject();
    ArrayObject* a = o ? o->AsArray() : nullptr;
    return a ? a->Values() : std::vector<Value>{};
}

// (type, colors, alphas, ratios, matrix[, spreadMethod, interpolationMethod, focalPointRatio]);
// nothing when the call is not one the player accepts.
std::optional<FillStyle> GradientArgs(Vm& vm, CallContext& c) {
    // Fewer than 5 or more than 8 arguments rejects the whole call.
    if (c.args.size() < 5 || c.args.size() > 8) return std::nullopt;
    const std::string type = vm.ToString(c.args[0]);
    if (type != "linear" && type != "radial") return std::nullopt;
    Object* matrix = c.args[4].AsObject();
    if (!matrix) return std::nullopt;
    const std::vector<Value> colors = Elements(c.args[1]), alphas = Elements(c.args[2]),
                             ratios = Elements(c.args[3]);
    // The three lists must be the same length. Three empty lists pass and give a fill with no
    // stops.
    if (colors.size() != alphas.size() || colors.size() != ratios.size()) return std::nullopt;
    FillStyle fill;
    for (size_t i = 0; i < colors.size(); ++i) {
        double ratio = vm.ToNumber(ratios[i]);
        if (std::isnan(ratio)) ratio = 0;
        // A ratio must satisfy -1 < r < 256. Inside that range it is clamped and truncated, so
        // -0.5 becomes 0, 255.7 becomes 255 and 127.9 becomes 127. A ratio of 256 rejects the call
        // before the matrix object is read.
        if (ratio <= -1 || ratio >= 256) return std::nullopt;
        fill.gradient.stops.push_back({static_cast<uint8_t>(std::clamp(ratio, 0.0, 255.0)),
                                       ColorOf(vm, colors[i], AlphaOf(vm.ToNumber(alphas[i])))});
    }
    fill.matrix = GradientMatrix(vm, matrix);
    // A missing or unrecognised spread method gives Pad.
    const std::string spread = c.args.size() > 5 ? vm.ToString(c.args[5]) : std::string();
    fill.gradient.spread = spread == "reflect"  ? SpreadMode::Reflect
                           : spread == "repeat" ? SpreadMode::Repeat
                                                : SpreadMode::Pad;
    // Only the exact string "linearRGB" selects linear interpolation; anything else is plain RGB.
    fill.gradient.interpolation = c.args.size() > 6 && vm.ToString(c.args[6]) == "linearRGB"
                                      ? Interpolation::LinearRgb
                                      : Interpolation::Rgb;
    fill.kind = type == "linear" ? FillKind::LinearGradient : FillKind::RadialGradient;
    // The focal ratio is read only for radial gradients given an eighth argument. NaN gives 0, and
    // values are clamped to [-1, 1]. A nonzero result such as 0.5 turns the fill into a focal
    // gradient, while 0 keeps it radial.
    if (fill.kind == FillKind::RadialGradient && c.args.size() > 7) {
        const double focal = vm.ToNumber(c.args[7]);
        fill.gradient.focalPoint = std::isnan(focal) ? 0.f : static_cast<float>(std::clamp(focal, -1.0, 1.0));
        if (fill.gradient.focalPoint != 0) fill.kind = FillKind::FocalGradient;
    }
    return fill;
}

// (thickness, rgb, alpha, pixelHinting, noScale, capsStyle, jointStyle, miterLimit)
LineStyle LineArgs(Vm& vm, CallContext& c) {
    // The caller guarantees that args[0] exists and is finite. The width is truncated to whole
    // twips: 2.55 px gives 51, and the 255 px cap gives 5100, which fits in uint16_t.
    LineStyle style;
    const double width = std::clamp(vm.ToNumber(c.args[0]), 0.0, 255.0);
    style.width = static_cast<uint16_t>(width * kTwipsPerPixel);
    // An absent or undefined alpha means opaque (255).
    style.color = ColorOf(
        vm, c.Arg(1), c.args.size() > 2 && !c.args[2].IsUndefined() ? AlphaOf(vm.ToNumber(c.args[2])) : 255);
    style.pixelHinting = c.args.size() > 3 && vm.ToBool(c.args[3]);
    // "none" turns off both scalings and "horizontal" or "vertical" turns off one. Any other value
    // keeps both.
    const std::string scale = c.args.size() > 4 ? vm.ToString(c.args[4]) : std::string();
    style.noHScale = scale == "none" || scale == "horizontal";
    style.noVScale = scale == "none" || scale == "vertical";
    // Both ends take the same cap; anything other than "none" or "square" is round.
    const std::string caps = c.args.size() > 5 ? vm.ToString(c.args[5]) : std::string();
    style.startCap = style.endCap = caps == "none"     ? CapStyle::None
                                    : caps == "square" ? CapStyle::Square
                                                       : CapStyle::Round;
    const std::string joint = c.args.size() > 6 ? vm.ToString(c.args[6]) : std::string();
    style.join = joint == "miter" ? JoinStyle::Miter : joint == "bevel" ? JoinStyle::Bevel : JoinStyle::Round;
    // Without an eighth argument the LineStyle default stays in place. A NaN limit gives 3, and
    // other values are clamped to 1..255.
    if (c.args.size() > 7) {
        const double limit = vm.ToNumber(c.args[7]);
        style.miterLimit = std::isnan(limit) ? 3.f : static_cast<float>(std::clamp(limit, 1.0, 255.0));
    }
    return style;
}

// (bitmap, matrix, repeat, smoothing): the picture from its top-left corner, tiled by default.
std::optional<FillStyle> BitmapArgs(Vm& vm, CallContext& c) {
    // An argument that BitmapOf does not recognise produces no command at all.
    std::shared_ptr<raster::BitmapBuffer> pixels = BitmapOf(c.Arg(0));
    if (!pixels) return std::nullopt;
    FillStyle fill;
    // Tiling is on when the argument is absent or undefined and is otherwise its truth value.
    // Smoothing is on only when a truthy fourth argument is given.
    const bool repeat = c.args.size() < 3 || c.args[2].IsUndefined() || vm.ToBool(c.args[2]);
    const bool smooth = c.args.size() > 3 && vm.ToBool(c.args[3]);
    fill.kind = repeat ? (smooth ? FillKind::RepeatingBitmap : FillKind::RepeatingBitmapNearest)
                       : (smooth ? FillKind::ClippedBitmap : FillKind::ClippedBitmapNearest);
    // Bitmap pixels are 20 units wide in fill matrices.
    Matrix m;
    // Without a matrix object, the default Matrix is used. All six entries, including a..d, are
    // then multiplied by 20, so a=1 becomes 20.
    if (Object* o = c.Arg(1).AsObject())
        m = {Number(vm, o, "a"), Number(vm, o, "b"),  Number(vm, o, "c"),
             Number(vm, o, "d"), Number(vm, o, "tx"), Number(vm, o, "ty")};
    fill.matrix = {m.a * kTwipsPerPixel, m.b * kTwipsPerPixel,  m.c * kTwipsPerPixel,
                   m.d * kTwipsPerPixel, m.tx * kTwipsPerPixel, m.ty * kTwipsPerPixel};
    // The fill shows the bitmap's pixels as they change.
    fill.image = std::shared_ptr<const Bitmap>(pixels, &pixels->Pixels());
    return fill;
}

using Kind = DrawCommand::Kind;

// A method that sends the command `make` builds; none sends nothing.
template <class F>
void DrawMethod(Vm& vm, Object* mc, std::string_view name, F make, uint16_t flags = kDontEnum) {
    // Every drawing method returns undefined, whether or not a command was sent.
    vm.Method(
        mc, name,
        [make](Vm& v, CallContext& c) -> Value {
            // When `this` resolves to no clip, the builder is never called, so its arguments are
            // not converted either.
            const ClipId clip = ThisClip(v, c);
            if (!clip) return {};
            if (std::optional<DrawCommand> command = make(v, c)) v.Display()->Draw(clip, *command);
            return {};
        },
        flags);
}

std::optional<DrawCommand> Command(Kind kind) {
    return DrawCommand{kind, {}, std::nullopt, std::nullopt};
}

std::optional<DrawCommand> FillCommand(std::optional<FillStyle> fill) {
    return DrawCommand{Kind::Fill, {}, std::move(fill), std::nullopt};
}

// moveTo, lineTo (two numbers) and curveTo (four): fewer arguments draw nothing.
auto PointsCommand(Kind kind, size_t count) {
    // Only the first `count` arguments are converted and extra ones are ignored. The numbers are
    // passed on without any NaN check.
    return [kind, count](Vm& v, CallContext& c) -> std::optional<DrawCommand> {
        if (c.args.size() < count) return std::nullopt;
        DrawCommand command{kind, {}, std::nullopt, std::nullopt};
        for (size_t i = 0; i < count; ++i) command.numbers.push_back(v.ToNumber(c.args[i]));
        return command;
    };
}

}  // namespace

void InstallDrawingMethods(Vm& vm, Object* mc) {
    DrawMethod(vm, mc, "clear", [](Vm&, CallContext&) { return Command(Kind::Clear); });
    DrawMethod(vm, mc, "moveTo", PointsCommand(Kind::MoveTo, 2));
    DrawMethod(vm, mc, "lineTo", PointsCommand(Kind::LineTo, 2));
    DrawMethod(vm, mc, "curveTo", PointsCommand(Kind::CurveTo, 4));
    DrawMethod(vm, mc, "endFill", [](Vm&, CallContext&) { return FillCommand(std::nullopt); });
    // Called with no arguments, beginFill ends the current fill instead of starting one. An absent
    // or undefined alpha is opaque.
    DrawMethod(vm, mc, "beginFill", [](Vm& v, CallContext& c) {
        if (c.args.empty()) return FillCommand(std::nullopt);
        FillStyle fill;
        fill.color =
            ColorOf(v, c.args[0],
                    c.args.size() > 1 && !c.args[1].IsUndefined() ? AlphaOf(v.ToNumber(c.args[1])) : 255);
        return FillCommand(fill);
    });
    DrawMethod(vm, mc, "beginGradientFill", [](Vm& v, CallContext& c) -> std::optional<DrawCommand> {
        // An undefined type ends the fill; any other call the player rejects changes nothing.
        if (c.Arg(0).IsUndefined()) return FillCommand(std::nullopt);
        std::optional<FillStyle> fill = GradientArgs(v, c);
        if (!fill) return std::nullopt;
        return FillCommand(std::move(fill));
    });
    // beginBitmapFill and lineGradientStyle carry kOnlySwf8Up in addition to kDontEnum.
    DrawMethod(
        vm, mc, "beginBitmapFill",
        [](Vm& v, CallContext& c) -> std::optional<DrawCommand> {
            // An unrecognised bitmap sends nothing, leaving the current fill as it was.
            std::optional<FillStyle> fill = BitmapArgs(v, c);
            if (!fill) return std::nullopt;
            return FillCommand(std::move(fill));
        },
        kDontEnum | kOnlySwf8Up);
    // With no arguments, or a thickness that converts to NaN or infinity, the Line command is sent
    // with no LineStyle.
    DrawMethod(vm, mc, "lineStyle", [](Vm& v, CallContext& c) {
        DrawCommand command{Kind::Line, {}, std::nullopt, std::nullopt};
        if (!c.args.empty() && std::isfinite(v.ToNumber(c.args[0]))) command.line = LineArgs(v, c);
        return std::optional<DrawCommand>(std::move(command));
    });
    DrawMethod(
        vm, mc, "lineGradientStyle",
        [](Vm& v, CallContext& c) -> std::optional<DrawCommand> {
            // The same argument checks as beginGradientFill apply, but the result goes out as a
            // LineFill command, and a rejected call sends nothing.
            std::optional<FillStyle> fill = GradientArgs(v, c);
            if (!fill) return std::nullopt;
            return DrawCommand{Kind::LineFill, {}, std::move(fill), std::nullopt};
        },
        kDontEnum | kOnlySwf8Up);
}

}  // namespace velmora::avm1
