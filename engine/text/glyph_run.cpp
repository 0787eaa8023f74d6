/*
 * Builds and draws TextPicture values. LayoutGlyphs maps code points to glyph indices and scaled
 * advances. AppendGlyphRun places each non-empty outline under a matrix with its run's tint, and
 * AppendShape adds other shapes; both grow the ink box and keep the fonts or shapes they point
 * into alive. DrawTextPicture sends the pieces to the renderer, drawing those from clipFrom on
 * inside the clip shape through the renderer's mask calls. TextPixelBounds maps the ink box to
 * device pixels, and HitTestText tests only the stated bounds.
 */
#include "engine/text/glyph_run.h"

#include <algorithm>
#include <cmath>

#include "engine/raster/path.h"

namespace velmora::text {

namespace {

using raster::Transform;

// Grows the picture's ink box by a rectangle of piece units mapped by `m`.
void AddInk(TextPicture& out, const Matrix& m, double x0, double y0, double x1, double y1) {
    // All four corners are mapped because a rotating or skewing matrix can move any corner to an
    // extreme.
    for (PointF p : {Transform(m, x0, y0), Transform(m, x1, y0), Transform(m, x0, y1), Transform(m, x1, y1)}) {
        // The initial values 1 and 0 make min exceed max, which marks an empty box. The first
        // point therefore seeds the box instead of merging with those placeholders.
        if (out.inkMinX > out.inkMaxX) {
            out.inkMinX = out.inkMaxX = p.x;
            out.inkMinY = out.inkMaxY = p.y;
        }
        out.inkMinX = std::min(out.inkMinX, p.x), out.inkMaxX = std::max(out.inkMaxX, p.x);
        out.inkMinY = std::min(out.inkMinY, p.y), out.inkMaxY = std::max(out.inkMaxY, p.y);
    }
}

// Extent of an outline's edges (control points included: a curve stays inside them).
bool OutlineBox(const Shape& shape, double& x0, double& y0, double& x1, double& y1) {
    bool any = false;
    for (const ShapeLayer& layer : shape.layers) {
        for (const ShapeEdge& e : layer.edges) {
            // A straight edge repeats its start as the third point, so every edge contributes
            // exactly three points.
            for (auto [x, y] : {std::pair{e.x0, e.y0}, {e.x1, e.y1}, {e.curved ? e.cx : e.x0, e.curved ? e.cy : e.y0}}) {
                if (!any) x0 = x1 = x, y0 = y1 = y;
                any = true;
                x0 = std::min<double>(x0, x), x1 = std::max<double>(x1, x);
                y0 = std::min<double>(y0, y), y1 = std::max<double>(y1, y);
            }
        }
    }
    // This is false for an outline with no edges (a space), which the caller then leaves out of
    // the picture.
    return any;
}

}  // namespace

ColorTransform TintFor(Rgba color) {
    ColorTransform t;
    // Zero multipliers discard the fill's own colour and the adds paint the run's colour. Alpha is
    // scaled by a / 255, so alpha 128 gives about 0.502.
    t.rMul = t.gMul = t.bMul = 0;
    t.rAdd = color.r;
    t.gAdd = color.g;
    t.bAdd = color.b;
    t.aMul = color.a / 255.0f;
    return t;
}

std::vector<GlyphEntry> LayoutGlyphs(const Font& font, double size, std::u32string_view text, bool kerning) {
    std::vector<GlyphEntry> out;
    const double scale = font.Scale(size);
    char32_t previous = 0;
    for (char32_t cp : text) {
        std::optional<uint32_t> index = font.GlyphIndex(cp);
        if (!index) continue;
        // The kerning amount, in font units scaled like the advances, goes onto the previous
        // glyph's advance so it widens or narrows the gap. Skipped code points never update
        // `previous`, so pairs span them.
        if (kerning && previous && !out.empty()) out.back().advance += font.Kerning(previous, cp) * scale;
        out.push_back({*index, font.Advance(*index) * scale});
        previous = cp;
    }
    return out;
}

void AppendGlyphRun(const GlyphRun& run, TextPicture& out) {
    if (!run.font) return;
    const double scale = run.font->Scale(run.size);
    const ColorTransform tint = TintFor(run.color);
    double pen = run.x;
    bool used = false;
    for (const GlyphEntry& entry : run.glyphs) {
        const Glyph* glyph = run.font->GlyphAt(entry.index);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (glyph && OutlineBox(glyph->outline, x0, y0, x1, y1)) {
            // Glyph units are scaled to the em size and moved to the pen on the baseline, then
            // mapped by the run's matrix into picture twips.
            const Matrix m = run.matrix * Matrix{scale, 0, 0, scale, pen, run.y};
            out.pieces.push_back({&glyph->outline, m, tint});
            AddInk(out, m, x0, y0, x1, y1);
            used = true;
        }
        // The pen moves even for glyphs left out, so later glyphs keep their places.
        pen += entry.advance;
    }
    // The font is listed once, and only if a piece points into its outlines.
    if (used && std::find(out.fonts.begin(), out.fonts.end(), run.font) == out.fonts.end())
        out.fonts.push_back(run.font);
}

void AppendShape(std::shared_ptr<const Shape> shape, const Matrix& matrix, TextPicture& out) {
    if (!shape) return;
    const RectTwips& b = shape->bounds;
    AddInk(out, matrix, b.xMin, b.yMin, b.xMax, b.yMax);
    out.pieces.push_back({shape.get(), matrix, ColorTransform{}});
    // The raw pointer is taken before the move; keeping the shared_ptr in `shapes` holds that
    // pointer valid for the picture's life.
    out.shapes.push_back(std::move(shape));
}

void DrawTextPicture(raster::Renderer& renderer, const TextPicture& picture, const Matrix& toPixels,
                     const ColorTransform& cx) {
    // Without a clip every piece draws unclipped. With one, clipFrom is clamped to the piece
    // count.
    const size_t clipFrom = picture.clip ? std::min(picture.clipFrom, picture.pieces.size()) : picture.pieces.size();
    auto draw = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const TextPicture::Piece& piece = picture.pieces[i];
            // The caller's colour transform is composed with each piece's tint.
            renderer.DrawShape(*piece.shape, toPixels * piece.matrix, cx * piece.tint);
        }
    };
    // Within a mask's own drawing the glyphs only add coverage; no clip opens there.
    if (renderer.BuildingMask()) {
        draw(0, picture.pieces.size());
        return;
    }
    draw(0, clipFrom);
    if (clipFrom == picture.pieces.size()) return;
    // Push, draw the clip shape as coverage, begin masked drawing, draw the clipped pieces, then
    // pop.
    renderer.PushMask();
    renderer.DrawShape(*picture.clip, toPixels, ColorTransform{});
    renderer.BeginMasked();
    draw(clipFrom, picture.pieces.size());
    renderer.PopMask();
}

raster::PixelRect TextPixelBounds(const TextPicture& picture, const Matrix& toPixels) {
    // An empty ink box yields an empty pixel rectangle.
    if (picture.inkMinX > picture.inkMaxX) return {};
    double minX = 0, minY = 0, maxX = -1, maxY = -1;
    for (PointF p : {Transform(toPixels, picture.inkMinX, picture.inkMinY), Transform(toPixels, picture.inkMaxX, picture.inkMinY),
                     Transform(toPixels, picture.inkMinX, picture.inkMaxY), Transform(toPixels, picture.inkMaxX, picture.inkMaxY)}) {
        // The placeholders -1 and 0 mark the box as unset, so the first mapped corner seeds it.
        if (maxX < minX) minX = maxX = p.x, minY = maxY = p.y;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Anti-aliasing touches one pixel more.
    using raster::ToPixel;
    return {ToPixel(std::floor(minX - 1)), ToPixel(std::floor(minY - 1)), ToPixel(std::ceil(maxX + 1)),
            ToPixel(std::ceil(maxY + 1))};
}

bool HitTestText(const TextPicture& picture, PointF p) {
    const RectTwips& b = picture.bounds;
    // This uses `bounds`, not the ink, and includes all four edges.
    return p.x >= b.xMin && p.x <= b.xMax && p.y >= b.yMin && p.y <= b.yMax;
}

}  // namespace velmora::text
