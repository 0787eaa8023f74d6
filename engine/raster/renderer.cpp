/*
 * Draws shapes and bitmaps into a premultiplied surface: each shape layer's edges are flattened to
 * device points, one rasterizer region is built per used fill and per line style, and Emit sweeps
 * its coverage into a sink. The sink decides where coverage lands. BlendSink composites the paint
 * onto the current target. LayerSink sends partial coverage of multi-fill layers to the EdgeLayer
 * buffer. MaskSink adds coverage to the mask being built. Impl holds the clip, the current target
 * and the reusable mask and layer stacks; masks must be pushed, drawn, then activated with
 * BeginMasked, and layers redirect drawing until PopLayer composites them back.
 */
#include "engine/raster/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/raster/blend.h"
#include "engine/raster/compose.h"
#include "engine/raster/filters.h"
#include "engine/raster/paint.h"
#include "engine/raster/path.h"
#include "engine/raster/rasterizer.h"

namespace velmora::raster {

namespace {

// The result can be inverted rather than empty, e.g. {0,0,10,10} and {20,0,30,10} give left 20,
// right 10; callers test it with IsEmpty.
PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const PixelRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Composites a paint into the surface, optionally through a mask.
class BlendSink final : public CoverageSink {
public:
    // cov and colors are scratch vectors owned by Impl and resized per call; a sink only lives for
    // one Emit.
    BlendSink(Surface& target, const Paint& paint, const uint8_t* mask, std::vector<uint8_t>& cov,
              std::vector<uint32_t>& colors)
        : m_target(target), m_paint(paint), m_mask(mask), m_cov(cov), m_colors(colors) {}

    // With a mask, each pixel's coverage is multiplied by its mask byte, so full coverage under a
    // mask byte of 128 blends at about half strength.
    void Row(int y, int x0, int x1, const uint8_t* cov) override {
        const int count = x1 - x0;
        if (m_mask) {
            m_cov.resize(static_cast<size_t>(count));
            const uint8_t* m = MaskRow(y, x0);
            for (int i = 0; i < count; ++i) m_cov[i] = static_cast<uint8_t>(MulDiv255(cov[i], m[i]));
            cov = m_cov.data();
        }
        Blend(y, x0, x1, cov);
    }

    void Span(int y, int x0, int x1, uint8_t cov) override {
        if (m_mask) {
            m_cov.resize(static_cast<size_t>(x1 - x0));
            const uint8_t* m = MaskRow(y, x0);
            for (int i = 0; i < x1 - x0; ++i) m_cov[i] = static_cast<uint8_t>(MulDiv255(cov, m[i]));
            Blend(y, x0, x1, m_cov.data());
            return;
        }
        uint32_t* dst = m_target.Row(y) + x0;
        const int count = x1 - x0;
        // Solid paints skip this path because Colors returns nullptr for them; their colour's own
        // alpha is tested below instead.
        if (cov == 255 && m_paint.IsOpaque() && !m_paint.IsSolid()) {
            m_paint.Span(x0, y, count, dst);  // covers what is there completely
            return;
        }
        const uint32_t* src = Colors(y, x0, count);
        if (!src) {
            const uint32_t color = m_paint.SolidColor();
            if (cov == 255 && (color >> 24) == 255) {
                std::fill_n(dst, count, color);
                return;
            }
            // Source-over on premultiplied pixels: the colour scaled by coverage, plus the
            // destination kept in proportion to 255 minus the scaled alpha.
            const uint32_t scaled = cov == 255 ? color : ScalePixel(color, Factor(cov));
            const uint32_t keep = Factor(255 - (scaled >> 24));
            for (int i = 0; i < count; ++i) dst[i] = scaled + ScalePixel(dst[i], keep);
            return;
        }
        for (int i = 0; i < count; ++i) {
            const uint32_t color = cov == 255 ? src[i] : ScalePixel(src[i], Factor(cov));
            // An opaque result replaces the pixel outright; anything else goes through Over.
            dst[i] = (color >> 24) == 255 ? color : Over(color, dst[i]);
        }
    }

private:
    // Pixels with zero coverage are left untouched; full coverage of an opaque colour is written
    // without blending.
    void Blend(int y, int x0, int x1, const uint8_t* cov) {
        const int count = x1 - x0;
        uint32_t* dst = m_target.Row(y) + x0;
        const uint32_t* src = Colors(y, x0, count);
        for (int i = 0; i < count; ++i) {
            const uint32_t c = cov[i];
            if (c == 0) continue;
            const uint32_t color = src ? src[i] : m_paint.SolidColor();
            dst[i] = c == 255 && (color >> 24) == 255 ? color : Over(ScalePixel(color, Factor(c)), dst[i]);
        }
    }

    // The mask holds one byte per pixel with the target's width as stride; layer pictures are
    // sized to the base surface, so the stride matches in both cases.
    const uint8_t* MaskRow(int y, int x0) const {
        return m_mask + static_cast<size_t>(y) * m_target.Width() + x0;
    }
    // The paint's colours for the pixels, or nullptr for a solid paint.
    const uint32_t* Colors(int y, int x0, int count) {
        // Colours go into the shared scratch vector, so the returned pointer is only valid until
        // the next call.
        if (m_paint.IsSolid()) return nullptr;
        m_colors.resize(static_cast<size_t>(count));
        m_paint.Span(x0, y, count, m_colors.data());
        return m_colors.data();
    }

    Surface& m_target;
    const Paint& m_paint;
    const uint8_t* m_mask;
    std::vector<uint8_t>& m_cov;
    std::vector<uint32_t>& m_colors;
};

// Pixels that a layer's fills only partly cover, gathered before compositing: fills of one
// shape layer meet edge to edge, and adding their partial coverages (instead of
// compositing each over the surface) leaves no background showing along shared edges.
// Fully covered pixels go straight to the surface.
class EdgeLayer {
public:
    // The buffer spans exactly the box and only grows; Composite zeroes every nonzero pixel it
    // visits, so reused memory is already clear.
    void Begin(const PixelRect& box) {
        m_box = box;
        const size_t size = static_cast<size_t>(box.right - box.left) * (box.bottom - box.top);
        if (m_pixels.size() < size) m_pixels.resize(size, 0);  // stays zero between uses
        m_runs.clear();
    }

    // Adds colours (or `solid` when colors is null) scaled by per-pixel coverage `cov`
    // (or `constant` when cov is null).
    void Add(int y, int x0, int x1, const uint32_t* colors, uint32_t solid, const uint8_t* cov,
             uint8_t constant) {
        // Cells just right of the last edge may be reported; they hold no coverage.
        x1 = std::min(x1, m_box.right);
        // Nothing remains when clamping leaves an empty run, and no run is recorded.
        if (x1 <= x0) return;
        // Composite revisits only recorded runs, so pixels outside every run are never read or
        // cleared.
        m_runs.push_back({y, x0, x1});
        uint32_t* dst = Row(y);
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = cov ? cov[x - x0] : constant;
            // Partial coverages of fills are summed with saturation: two fills meeting on an edge
            // at about half coverage each add up to about full alpha, so no background shows
            // through.
            if (c) dst[x] = AddSaturate(dst[x], ScalePixel(colors ? colors[x - x0] : solid, Factor(c)));
        }
    }

    // Composites what was gathered over the surface and clears it for the next layer.
    // Runs of several fills overlap; a pixel is composited on its first visit.
    void Composite(Surface& target, const uint8_t* mask) {
        // Runs are visited in the order they were added.
        for (const Run& run : m_runs) {
            uint32_t* src = Row(run.y);
            uint32_t* dst = target.Row(run.y);
            const uint8_t* m = mask ? mask + static_cast<size_t>(run.y) * target.Width() : nullptr;
            for (int x = run.x0; x < run.x1; ++x) {
                uint32_t c = src[x];
                // A pixel that is still zero was either never covered or already composited and
                // cleared by an earlier overlapping run.
                if (c == 0) continue;
                src[x] = 0;
                // Saturated sums can leave a channel above alpha; keep the pixel valid.
                const uint32_t a = c >> 24;
                // Clamps each colour channel to alpha, e.g. alpha 200 with red 230 becomes red
                // 200.
                c = a << 24 | std::min((c >> 16) & 255, a) << 16 | std::min((c >> 8) & 255, a) << 8 |
                    std::min(c & 255, a);
                // The active mask scales the summed pixel once, not each fill's contribution
                // separately.
                if (m) c = ScalePixel(c, Factor(m[x]));
                dst[x] = Over(c, dst[x]);
            }
        }
    }

private:
    // A row y and a surface x range [x0, x1) that received coverage.
    struct Run {
        int y, x0, x1;
    };

    // Row y of the gathered pixels, indexed by surface x.
    uint32_t* Row(int y) {
        const int width = m_box.right - m_box.left;
        // Subtracting m_box.left lets callers index directly with surface x.
        return m_pixels.data() + static_cast<ptrdiff_t>(y - m_box.top) * width - m_box.left;
    }

    PixelRect m_box;
    std::vector<uint32_t> m_pixels;
    std::vector<Run> m_runs;
};

// A fill of a multi-fill layer: partial coverage to the edge layer, full to the surface.
class LayerSink final : public CoverageSink {
public:
    // direct is a BlendSink on the current target, so fully covered spans bypass the buffer and
    // are blended at once.
    LayerSink(EdgeLayer& layer, BlendSink& direct, const Paint& paint, std::vector<uint32_t>& colors)
        : m_layer(layer), m_direct(direct), m_paint(paint), m_colors(colors) {}

    // Per-pixel rows always go to the edge layer, including any fully covered pixels in them; the
    // constant is unused because cov is given.
    void Row(int y, int x0, int x1, const uint8_t* cov) override {
        m_layer.Add(y, x0, x1, Colors(y, x0, x1), m_paint.SolidColor(), cov, 0);
    }
    void Span(int y, int x0, int x1, uint8_t cov) override {
        // Only constant full-coverage spans go straight to the surface; partial constant coverage
        // is gathered like a row.
        if (cov == 255) m_direct.Span(y, x0, x1, cov);
        else m_layer.Add(y, x0, x1, Colors(y, x0, x1), m_paint.SolidColor(), nullptr, cov);
    }

private:
    // Works like BlendSink::Colors but uses its own scratch vector, separate from the one the
    // direct BlendSink fills.
    const uint32_t* Colors(int y, int x0, int x1) {
        if (m_paint.IsSolid()) return nullptr;
        m_colors.resize(static_cast<size_t>(x1 - x0));
        m_paint.Span(x0, y, x1 - x0, m_colors.data());
        return m_colors.data();
    }

    EdgeLayer& m_layer;
    BlendSink& m_direct;
    const Paint& m_paint;
    std::vector<uint32_t>& m_colors;
};

// Adds coverage into a mask being built.
class MaskSink final : public CoverageSink {
public:
    // stride is the base surface's width, matching the per-pixel mask layout.
    MaskSink(uint8_t* mask, int stride) : m_mask(mask), m_stride(stride) {}

    void Row(int y, int x0, int x1, const uint8_t* cov) override {
        uint8_t* m = m_mask + static_cast<size_t>(y) * m_stride + x0;
        // Saturating add, so overlapping mask shapes form a union: 200 plus 100 stays 255.
        for (int i = 0; i < x1 - x0; ++i) m[i] = static_cast<uint8_t>(std::min(255, m[i] + cov[i]));
    }
    void Span(int y, int x0, int x1, uint8_t cov) override {
        uint8_t* m = m_mask + static_cast<size_t>(y) * m_stride + x0;
        for (int i = 0; i < x1 - x0; ++i) m[i] = static_cast<uint8_t>(std::min(255, m[i] + cov));
    }

private:
    uint8_t* m_mask;
    int m_stride;
};

}  // namespace

struct Renderer::Impl {
    // Coverage stays zero outside the clip of its PushMask and is only ever raised by MaskSink.
    struct MaskLevel {
        std::vector<uint8_t> coverage;  // one byte per surface pixel
        bool active = false;            // false while its shapes are being drawn
    };

    // An open layer: its picture and what to restore when it closes.
    struct Layer {
        Surface picture;
        PixelRect outerClip;
        PixelRect area;
        // PopLayer resets the mask depth to this value.
        size_t maskBase = 0;  // masks below this index belong to what is outside the layer
    };

    // The clip starts as the whole surface.
    Impl(Surface& base, Quality quality, BitmapLookup bitmaps)
        : base(base), target(&base), quality(quality), bitmaps(std::move(bitmaps)),
          clip{0, 0, base.Width(), base.Height()} {}

    // The top mask is being built while it is not yet active.
    bool Building() const { return depth > 0 && !masks[depth - 1].active; }
    uint8_t* BuildingMask() {
        return Building() ? masks[depth - 1].coverage.data() : nullptr;
    }
    size_t MaskBase() const { return layerDepth > 0 ? layers[layerDepth - 1].maskBase : 0; }
    // Only masks opened inside the innermost layer apply while drawing into it; masks from outside
    // apply in PopLayer, where the decremented layer depth makes them the active ones.
    const uint8_t* ActiveMask() const {
        return depth > MaskBase() && masks[depth - 1].active ? masks[depth - 1].coverage.data() : nullptr;
    }

    void DrawLayer(const ShapeLayer& layer, const Matrix& toPixels, const ColorTransform& cx,
                   FillRule rule);
    void FillRegion(const ShapeLayer& layer, uint32_t fill);
    void StrokeLine(const ShapeLayer& layer, uint32_t line, const Matrix& toPixels);
    void Emit(FillRule rule);

    Surface& base;
    Surface* target;  // the base surface or the innermost layer's picture
    Quality quality;
    BitmapLookup bitmaps;
    PixelRect clip;
    Rasterizer raster;
    Paint paint;
    // Per layer: each edge's device polyline, start point included.
    std::vector<PointF> points;
    // Holds edges+1 entries: edge k's points are points[edgeStart[k], edgeStart[k+1]).
    std::vector<size_t> edgeStart;
    // Index 0 means no fill and is never set.
    std::vector<uint8_t> usedFills;  // per fill index of the current layer: has edges
    std::vector<uint8_t> covScratch;
    std::vector<uint32_t> colorScratch, layerColorScratch;
    EdgeLayer edgeLayer;
    PixelRect layerBox;
    // True only while DrawLayer emits a layer's fills through the edge layer.
    bool toLayer = false;
    std::vector<MaskLevel> masks;  // grows, reused across pushes
    size_t depth = 0;
    std::vector<Layer> layers;     // grows, pictures reused across pushes
    size_t layerDepth = 0;
};

// Impl is owned through a raw pointer; copying is deleted so it is freed exactly once.
Renderer::Renderer(Surface& target, Quality quality, BitmapLookup bitmaps)
    : m_impl(new Impl(target, quality, std::move(bitmaps))) {}

Renderer::~Renderer() { delete m_impl; }

void Renderer::SetClip(const PixelRect& clip) {
    m_impl->clip = Intersect(clip, {0, 0, m_impl->base.Width(), m_impl->base.Height()});
}

// Overwrites pixels without blending and without consulting masks, limited to the clip.
void Renderer::Clear(Rgba background) {
    const PixelRect& c = m_impl->clip;
    if (IsEmpty(c)) return;
    const uint32_t color = Premultiply(background);
    for (int y = c.top; y < c.bottom; ++y)
        std::fill(m_impl->target->Row(y) + c.left, m_impl->target->Row(y) + c.right, color);
}

void Renderer::DrawShape(const Shape& shape, const Matrix& toPixels, const ColorTransform& cx) {
    Impl& s = *m_impl;
    // Shapes whose bounds miss the clip are not flattened at all.
    if (IsEmpty(s.clip) || IsEmpty(Intersect(ShapePixelBounds(shape, toPixels), s.clip))) return;
    const FillRule rule = shape.usesNonZeroWinding ? FillRule::NonZero : FillRule::EvenOdd;
    for (const ShapeLayer& layer : shape.layers) s.DrawLayer(layer, toPixels, cx, rule);
}

void Renderer::DrawBitmap(const Bitmap& bitmap, const Matrix& toPixels, const ColorTransform& cx, bool smooth) {
    // Pictures with zero or negative size draw nothing.
    if (bitmap.width <= 0 || bitmap.height <= 0) return;
    // A rectangle filled with the picture (borrowed for this call).
    FillStyle fill;
    fill.kind = smooth ? FillKind::ClippedBitmap : FillKind::ClippedBitmapNearest;
    // The aliasing constructor with an empty owner holds no ownership, so the bitmap is never
    // freed here.
    fill.image = std::shared_ptr<const Bitmap>(std::shared_ptr<const Bitmap>(), &bitmap);
    // One bitmap pixel spans 20 units, matching the rectangle: a 10x5 bitmap fills a 200x100 twip
    // rectangle.
    fill.matrix = {20, 0, 0, 20, 0, 0};
    const Shape rect = RectangleShape(bitmap.width * 20, bitmap.height * 20, fill);
    DrawShape(rect, toPixels, cx);
}

void Renderer::Impl::DrawLayer(const ShapeLayer& layer, const Matrix& toPixels,
                               const ColorTransform& cx, FillRule rule) {
    points.clear();
    edgeStart.clear();
    for (const ShapeEdge& e : layer.edges) {
        edgeStart.push_back(points.size());
        // Each edge's run starts with its start point; FlattenEdge appends the remaining points.
        points.push_back(Transform(toPixels, e.x0, e.y0));
        FlattenEdge(e, toPixels, kFlattenTolerance, points);
    }
    // A closing index lets edgeStart[k + 1] be read for the last edge.
    edgeStart.push_back(points.size());

    usedFills.assign(layer.fills.size() + 1, 0);
    std::vector<uint8_t>& used = usedFills;
    size_t usedCount = 0;
    for (const ShapeEdge& e : layer.edges) {
        for (uint32_t f : {e.fill0, e.fill1}) {
            // Skips fill 0, indices past the fill list, fills already counted and edges with the
            // same fill on both sides, which bound no region.
            if (f == 0 || f > layer.fills.size() || used[f] || e.fill0 == e.fill1) continue;
            used[f] = 1;
            ++usedCount;
        }
    }
    const bool smooth = quality == Quality::High;
    // The edge layer is used only when at least two fills meet and a mask is not being built,
    // since MaskSink sums coverage itself.
    toLayer = usedCount > 1 && !BuildingMask();
    if (toLayer) {
        // maxX < minX marks that no point has been seen yet; the first point seeds all four
        // bounds.
        double minX = 0, minY = 0, maxX = -1, maxY = -1;
        for (size_t k = 0; k < layer.edges.size(); ++k) {
            const ShapeEdge& e = layer.edges[k];
            if (e.fill0 == e.fill1 || (e.fill0 == 0 && e.fill1 == 0)) continue;
            for (size_t i = edgeStart[k]; i < edgeStart[k + 1]; ++i) {
                const PointF& p = points[i];
                if (maxX < minX) minX = maxX = p.x, minY = maxY = p.y;
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        }
        // Bounds are rounded outward and widened by one pixel on the exclusive side, then clipped;
        // if the box ends up empty, fills blend directly.
        layerBox = Intersect({ToPixel(std::floor(minX)), ToPixel(std::floor(minY)),
                              ToPixel(std::ceil(maxX)) + 1, ToPixel(std::ceil(maxY)) + 1},
                             clip);
        toLayer = !IsEmpty(layerBox);
        if (toLayer) edgeLayer.Begin(layerBox);
    }
    for (uint32_t f = 1; f < used.size(); ++f) {
        if (!used[f]) continue;
        // While building a mask no paint is set up because MaskSink ignores colour; a fill whose
        // paint fails to set up is skipped.
        if (!BuildingMask() && !paint.Setup(layer.fills[f - 1], toPixels, cx, bitmaps, smooth))
            continue;
        FillRegion(layer, f);
        Emit(rule);
    }
    // Gathered edge pixels are composited only after every fill has added its coverage; strokes
    // afterwards blend directly.
    if (toLayer) edgeLayer.Composite(*target, ActiveMask());
    toLayer = false;

    // Masks are made of fills alone: the player leaves their strokes out.
    if (BuildingMask()) return;
    for (uint32_t line = 1; line <= layer.lines.size(); ++line) {
        const LineStyle& style = layer.lines[line - 1];
        // A line without its own fill is painted as a solid fill of its colour.
        const bool ok = style.hasFill ? paint.Setup(style.fill, toPixels, cx, bitmaps, smooth)
                                      : paint.Setup(FillStyle{FillKind::Solid, style.color},
                                                    toPixels, cx, bitmaps, smooth);
        if (!ok) continue;
        StrokeLine(layer, line, toPixels);
        // Strokes are always swept with the non-zero rule, whatever rule the shape uses.
        Emit(FillRule::NonZero);
    }
}

void Renderer::Impl::FillRegion(const ShapeLayer& layer, uint32_t fill) {
    // Each region restarts the rasterizer with the current clip and anti-aliasing when quality is
    // High.
    raster.Reset(clip, quality == Quality::High);
    // Each fill's region: its edges with the fill on their left as drawn, and those with
    // it on their right reversed, so the winding is consistent for the non-zero rule.
    for (size_t k = 0; k < layer.edges.size(); ++k) {
        const ShapeEdge& e = layer.edges[k];
        const bool left = e.fill0 == fill, right = e.fill1 == fill;
        // Edges with this fill on both sides or on neither are skipped.
        if (left == right) continue;
        // Consecutive points form segments, so iteration starts one past the edge's start point.
        for (size_t i = edgeStart[k] + 1; i < edgeStart[k + 1]; ++i) {
            const PointF& a = points[i - 1];
            const PointF& b = points[i];
            if (left) raster.AddLine(a.x, a.y, b.x, b.y);
            else raster.AddLine(b.x, b.y, a.x, a.y);
        }
    }
}

void Renderer::Impl::StrokeLine(const ShapeLayer& layer, uint32_t line, const Matrix& toPixels) {
    raster.Reset(clip, quality == Quality::High);
    const LineStyle& style = layer.lines[line - 1];
    StrokeStyle stroke;
    stroke.halfWidth = StrokePixelWidth(style, toPixels) / 2;
    stroke.startCap = style.startCap;
    stroke.endCap = style.endCap;
    stroke.join = style.join;
    stroke.miterLimit = style.miterLimit;
    std::vector<PointF> run;
    const ShapeEdge* first = nullptr;
    const ShapeEdge* prev = nullptr;
    // A run is closed only when it ends at its first edge's start point and noClose is unset;
    // otherwise the stroker gets open ends.
    auto flush = [&] {
        const bool closed = first && !style.noClose && first->x0 == prev->x1 && first->y0 == prev->y1;
        if (!run.empty()) StrokePolyline(run.data(), run.size(), closed, stroke, raster);
        run.clear();
        first = nullptr;
    };
    for (size_t k = 0; k < layer.edges.size(); ++k) {
        const ShapeEdge& e = layer.edges[k];
        if (e.line != line) continue;
        // An edge extends the run only if it directly follows the previous edge in the list and
        // starts where that edge ended, so an edge of another line between them splits the path.
        const bool continues = prev && first && prev == &e - 1 && prev->x1 == e.x0 && prev->y1 == e.y0;
        if (!continues) flush();
        if (!first) first = &e;
        // After the first edge, each edge's start point duplicates the previous end point and is
        // dropped.
        const size_t from = run.empty() ? edgeStart[k] : edgeStart[k] + 1;
        run.insert(run.end(), points.begin() + static_cast<std::ptrdiff_t>(from),
                   points.begin() + static_cast<std::ptrdiff_t>(edgeStart[k + 1]));
        prev = &e;
    }
    if (first) flush();
}

void Renderer::Impl::Emit(FillRule rule) {
    if (raster.Empty()) return;
    // A mask under construction takes priority, then the edge layer, then direct blending.
    if (uint8_t* mask = BuildingMask()) {
        MaskSink sink(mask, base.Width());
        raster.Sweep(rule, sink);
    } else if (toLayer) {
        BlendSink direct(*target, paint, ActiveMask(), covScratch, colorScratch);
        LayerSink sink(edgeLayer, direct, paint, layerColorScratch);
        raster.Sweep(rule, sink);
    } else {
        BlendSink sink(*target, paint, ActiveMask(), covScratch, colorScratch);
        raster.Sweep(rule, sink);
    }
}

void Renderer::PushMask() {
    Impl& s = *m_impl;
    // Mask levels are reused across pushes; a new level starts inactive.
    if (s.masks.size() <= s.depth) s.masks.emplace_back();
    Impl::MaskLevel& level = s.masks[s.depth++];
    level.active = false;
    const size_t size = static_cast<size_t>(s.base.Width()) * s.base.Height();
    if (level.coverage.size() != size) {
        level.coverage.assign(size, 0);
        // Freshly assigned coverage is already zero.
        return;
    }
    // When reused, only the current clip's rows are cleared; bytes outside keep earlier values.
    for (int y = s.clip.top; y < s.clip.bottom; ++y)
        std::fill_n(level.coverage.data() + static_cast<size_t>(y) * s.base.Width() + s.clip.left,
                    s.clip.right - s.clip.left, uint8_t{0});
}

bool Renderer::BuildingMask() const { return m_impl->Building(); }

void Renderer::BeginMasked() {
    Impl& s = *m_impl;
    // Does nothing without an open mask or when the top mask is already active.
    if (s.depth == 0 || s.masks[s.depth - 1].active) return;
    Impl::MaskLevel& level = s.masks[s.depth - 1];
    // A nested mask only shows what its enclosing mask lets through.
    if (s.depth > s.MaskBase() + 1 && s.masks[s.depth - 2].active) {
        const uint8_t* outer = s.masks[s.depth - 2].coverage.data();
        for (int y = s.clip.top; y < s.clip.bottom; ++y) {
            const size_t row = static_cast<size_t>(y) * s.base.Width();
            for (int x = s.clip.left; x < s.clip.right; ++x)
                level.coverage[row + x] = static_cast<uint8_t>(MulDiv255(level.coverage[row + x], outer[row + x]));
        }
    }
    level.active = true;
}

void Renderer::PopMask() {
    // Masks opened outside the current layer cannot be popped from inside it.
    if (m_impl->depth > m_impl->MaskBase()) --m_impl->depth;
}

void Renderer::PushLayer(int margin, const PixelRect& area) {
    Impl& s = *m_impl;
    if (s.layers.size() <= s.layerDepth) s.layers.emplace_back();
    Impl::Layer& layer = s.layers[s.layerDepth++];
    layer.outerClip = s.clip;
    // Masks opened before this point belong to what lies outside the layer.
    layer.maskBase = s.depth;
    if (layer.picture.Width() != s.base.Width() || layer.picture.Height() != s.base.Height())
        layer.picture.Resize(s.base.Width(), s.base.Height());
    // The clip grows by margin, then is bounded by the surface and the area: clip {10,10,20,20}
    // with margin 4 becomes {6,6,24,24} before the area cuts it.
    s.clip = Intersect(Intersect({s.clip.left - margin, s.clip.top - margin, s.clip.right + margin,
                                  s.clip.bottom + margin},
                                 {0, 0, s.base.Width(), s.base.Height()}),
                       area);
    layer.area = area;
    // Only the new clip region is cleared to transparent; the rest of the reused picture is never
    // composited.
    for (int y = s.clip.top; y < s.clip.bottom; ++y)
        std::fill(layer.picture.Row(y) + s.clip.left, layer.picture.Row(y) + s.clip.right, 0u);
    s.target = &layer.picture;
}

void Renderer::PopLayer(const LayerEffect& effect) {
    Impl& s = *m_impl;
    if (s.layerDepth == 0) return;
    Impl::Layer& layer = s.layers[--s.layerDepth];
    // Restores the mask depth before ActiveMask is read, so only masks from outside the layer
    // apply to the composite.
    s.depth = layer.maskBase;  // masks left open inside the layer end with it
    const PixelRect drawn = s.clip;
    s.clip = layer.outerClip;
    s.target = s.layerDepth > 0 ? &s.layers[s.layerDepth - 1].picture : &s.base;
    const PixelRect shown = Intersect(s.clip, layer.area);
    if (IsEmpty(shown) || IsEmpty(drawn)) return;
    // Filters run over everything drawn, margin included, while colour transform and compositing
    // cover only the part inside both the outer clip and the area.
    ApplyFilters(layer.picture, drawn, effect.filters, effect.filterScale);
    TransformPixels(layer.picture, shown, effect.colorTransform);
    CompositeLayer(layer.picture, *s.target, shown, effect.blend, s.ActiveMask());
}

}  // namespace velmora::raster
