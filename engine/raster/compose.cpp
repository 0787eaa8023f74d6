/*
 * Blends premultiplied ARGB pixels by blend mode and applies colour transforms to areas of a
 * surface. BlendAs computes one pixel for a mode fixed at compile time, and WithMode turns a
 * runtime mode into that template argument. BlendPixel therefore blends a single pixel, while
 * CompositeLayer runs CompositeRows with the mode chosen once for the whole area. Layer pixels are
 * scaled by the optional mask before blending, and zero layer pixels leave the target untouched.
 * TransformPixels unpremultiplies each pixel, transforms it and premultiplies it again.
 */
#include "engine/raster/compose.h"

#include <algorithm>
#include <cmath>

#include "engine/raster/blend.h"
#include "engine/raster/paint.h"

namespace velmora::raster {

namespace {

int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 255); }

// Each value is clamped to 0..255 and each colour channel is then capped at alpha; for example
// Pack(128, 200, -5, 300) gives 0x80800080.
uint32_t Pack(int a, int r, int g, int b) {
    auto clamp = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    const uint32_t alpha = clamp(a);
    // Premultiplied: no colour channel may exceed alpha.
    return alpha << 24 | std::min(clamp(r), alpha) << 16 | std::min(clamp(g), alpha) << 8 |
           std::min(clamp(b), alpha);
}

// x * y / 255 for signed products of 0..255 values.
int Mul(int x, int y) { return static_cast<int>(MulDiv255(static_cast<uint32_t>(x), static_cast<uint32_t>(y))); }

// The separable modes in premultiplied form: s, d colour channels, sa, da alphas.
int Separable(BlendMode mode, int s, int d, int sa, int da) {
    // These are the parts of each side not covered by the other's alpha. With both opaque, keep is
    // 0 and each mode reduces to its plain formula, so Multiply of 0x80 and 0xFF gives Mul(128,
    // 255) = 128.
    const int keep = Mul(s, 255 - da) + Mul(d, 255 - sa);
    switch (mode) {
    case BlendMode::Multiply: return keep + Mul(s, d);
    case BlendMode::Screen: return s + d - Mul(s, d);
    case BlendMode::Lighten: return keep + std::max(Mul(s, da), Mul(d, sa));
    case BlendMode::Darken: return keep + std::min(Mul(s, da), Mul(d, sa));
    case BlendMode::Difference: return s + d - 2 * std::min(Mul(s, da), Mul(d, sa));
    case BlendMode::Subtract: return keep + std::max(0, Mul(d, sa) - Mul(s, da));
    case BlendMode::Overlay:
        // Overlay tests the backdrop against half its alpha, while HardLight below tests the
        // source against half of sa.
        if (2 * d <= da) return keep + 2 * Mul(s, d);
        return keep + Mul(sa, da) - 2 * Mul(da - d, sa - s);
    case BlendMode::HardLight:
        if (2 * s <= sa) return keep + 2 * Mul(s, d);
        return keep + Mul(sa, da) - 2 * Mul(da - d, sa - s);
    // Modes without a case here, the value 0 included, fall back to source-over.
    default: return s + Mul(d, 255 - sa);
    }
}

// One mode's blend, the mode fixed so that a layer's loop carries no per-pixel choice.
template <BlendMode kMode>
uint32_t BlendAs(uint32_t src, uint32_t dst) {
    const int sa = Channel(src, 24), da = Channel(dst, 24);
    switch (kMode) {
    case BlendMode::Normal:
    case BlendMode::Layer: return Over(src, dst);
    case BlendMode::Add: return AddSaturate(src, dst);
    case BlendMode::Alpha: return ScalePixel(dst, Factor(static_cast<uint32_t>(sa)));
    case BlendMode::Erase: return ScalePixel(dst, Factor(static_cast<uint32_t>(255 - sa)));
    default: break;
    }
    // Only the separable modes and Invert reach this point, and a source with zero alpha leaves
    // them the backdrop exactly.
    if (sa == 0) return dst;
    // This is the union of both coverages: sa = 128 over da = 255 gives 128 + 255 - 128 = 255.
    const int a = sa + da - Mul(sa, da);
    int out[3];
    for (int i = 0; i < 3; ++i) {
        const int shift = 16 - 8 * i;
        const int s = Channel(src, shift), d = Channel(dst, shift);
        // With sa = da = 255 and d = 0x80, this gives 0 + (255 - 128) = 0x7F, the inverted
        // backdrop.
        if constexpr (kMode == BlendMode::Invert) out[i] = Mul(d, 255 - sa) + Mul(da - d, sa);
        else out[i] = Separable(kMode, s, d, sa, da);
    }
    // Invert works on what is below; it adds no coverage of its own.
    const int alpha = kMode == BlendMode::Invert ? da : a;
    // Pack clamps results such as Difference's or Overlay's that can leave 0..255, and keeps them
    // no larger than alpha.
    return Pack(alpha, out[0], out[1], out[2]);
}

template <BlendMode kMode>
void CompositeRows(const Surface& layer, Surface& target, const PixelRect& area, const uint8_t* mask) {
    for (int y = area.top; y < area.bottom; ++y) {
        const uint32_t* src = layer.Row(y);
        uint32_t* dst = target.Row(y);
        // The mask holds one byte per target pixel, in rows of the target's width, and is indexed
        // with the same x and y as the surfaces.
        const uint8_t* m = mask ? mask + static_cast<size_t>(y) * target.Width() : nullptr;
        for (int x = area.left; x < area.right; ++x) {
            uint32_t c = src[x];
            // The mask scales the whole premultiplied pixel, alpha and colour alike, so a mask
            // byte of 0 turns it into 0 and it is skipped.
            if (m) c = ScalePixel(c, Factor(m[x]));
            // Where the layer has nothing, what is below stays (the object's bounds end there).
            if (c == 0) continue;
            dst[x] = BlendAs<kMode>(c, dst[x]);
        }
    }
}

// Calls `use` with the blend of `mode` as a template argument.
template <class Use>
auto WithMode(BlendMode mode, Use use) {
    using M = BlendMode;
    // Layer has no formula of its own here and blends as Normal.
    switch (mode) {
    case M::Multiply: return use.template operator()<M::Multiply>();
    case M::Screen: return use.template operator()<M::Screen>();
    case M::Lighten: return use.template operator()<M::Lighten>();
    case M::Darken: return use.template operator()<M::Darken>();
    case M::Difference: return use.template operator()<M::Difference>();
    case M::Add: return use.template operator()<M::Add>();
    case M::Subtract: return use.template operator()<M::Subtract>();
    case M::Invert: return use.template operator()<M::Invert>();
    case M::Alpha: return use.template operator()<M::Alpha>();
    case M::Erase: return use.template operator()<M::Erase>();
    case M::Overlay: return use.template operator()<M::Overlay>();
    case M::HardLight: return use.template operator()<M::HardLight>();
    case M::Normal:
    case M::Layer: return use.template operator()<M::Normal>();
    }
    // A value outside the enumeration blends as a separable mode's default does.
    return use.template operator()<static_cast<M>(0)>();
}

}  // namespace

uint32_t BlendPixel(uint32_t src, uint32_t dst, BlendMode mode) {
    return WithMode(mode, [&]<BlendMode kMode>() { return BlendAs<kMode>(src, dst); });
}

void CompositeLayer(const Surface& layer, Surface& target, const PixelRect& area, BlendMode mode,
                    const uint8_t* mask) {
    WithMode(mode, [&]<BlendMode kMode>() { CompositeRows<kMode>(layer, target, area, mask); });
}

void TransformPixels(Surface& surface, const PixelRect& area, const ColorTransform& cx) {
    // An identity transform returns before any pixel is read.
    if (IsIdentity(cx)) return;
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = surface.Row(y);
        // A zero pixel is rewritten only when aAdd is positive; otherwise it stays zero.
        for (int x = area.left; x < area.right; ++x)
            if (row[x] != 0 || cx.aAdd > 0) row[x] = Premultiply(ApplyTransform(Unpremultiply(row[x]), cx));
    }
}

}  // namespace velmora::raster
