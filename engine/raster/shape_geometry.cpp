// Bounds and hit tests of shapes, without drawing.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/raster/path.h"
#include "engine/raster/renderer.h"

namespace velmora::raster {

namespace {

// Flattening tolerance for hit tests, in twips.
constexpr double kHitTolerance = 2;

// Projects p onto the line through a and b and clamps the parameter t to 0..1, so the nearest
// point stays on the segment. A zero-length segment gives t 0, which is the distance to a. For
// example, with a (0,0), b (10,0) and p (15,3), t is 1.5, clamped to 1, giving hypot(5, 3).
double DistanceToSegment(PointF p, PointF a, PointF b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Winding contribution of a directed segment for a ray from p to the right.
int Crossing(PointF p, PointF a, PointF b) {
    // Counts a segment only when its ends lie on opposite sides of p.y. The <= keeps a shared
    // vertex from counting twice, and horizontal segments stop here before the division below.
    if ((a.y <= p.y) == (b.y <= p.y)) return 0;
    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    // The ray runs to the right, so crossings at or left of p add nothing.
    if (x <= p.x) return 0;
    // A segment running toward larger y counts +1 and one running toward smaller y counts -1.
    return b.y > a.y ? 1 : -1;
}

}  // namespace

// Each layer keeps one winding count per fill index, with slot 0 meaning no fill and left unused.
// Any stroke within reach returns true at once, before the fills are checked.
bool HitTestShape(const Shape& shape, PointF p) {
    const Matrix identity;
    std::vector<PointF> pts;
    for (const ShapeLayer& layer : shape.layers) {
        std::vector<int> winding(layer.fills.size() + 1, 0);
        for (const ShapeEdge& e : layer.edges) {
            // The loop reads pts[0] as this edge's start and is reset per edge, so segments never
            // join across edges.
            pts.assign(1, PointF{static_cast<double>(e.x0), static_cast<double>(e.y0)});
            FlattenEdge(e, identity, kHitTolerance, pts);
            for (size_t i = 1; i < pts.size(); ++i) {
                const int c = Crossing(p, pts[i - 1], pts[i]);
                // An edge with the same fill on both sides adds nothing. fill0 gains c and fill1
                // loses it, and out-of-range indices are ignored.
                if (c != 0 && e.fill0 != e.fill1) {
                    if (e.fill0 && e.fill0 <= layer.fills.size()) winding[e.fill0] += c;
                    if (e.fill1 && e.fill1 <= layer.fills.size()) winding[e.fill1] -= c;
                }
                // Line indices are 1-based, and 0 means the edge is not stroked.
                if (e.line && e.line <= layer.lines.size()) {
                    // A hairline is one pixel wide at the movie's own scale (20 twips).
                    const double reach = std::max<double>(layer.lines[e.line - 1].width, 20) / 2;
                    if (DistanceToSegment(p, pts[i - 1], pts[i]) <= reach) return true;
                }
            }
        }
        // With a winding count of 2, the non-zero rule hits but the even-odd rule misses.
        for (size_t f = 1; f < winding.size(); ++f) {
            if (shape.usesNonZeroWinding ? winding[f] != 0 : (winding[f] & 1) != 0) return true;
        }
    }
    return false;
}

// The corners run (0,0), (w,0), (w,h), (0,h) with fill 1 on the fill0 side of each edge, and no
// edge is stroked.
Shape RectangleShape(int32_t width, int32_t height, const FillStyle& fill) {
    Shape rect;
    ShapeLayer& layer = rect.layers.emplace_back();
    layer.fills.push_back(fill);
    const std::pair<int32_t, int32_t> corners[] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    for (size_t i = 0; i < 4; ++i) {
        ShapeEdge e;
        e.x0 = corners[i].first, e.y0 = corners[i].second;
        e.x1 = corners[(i + 1) % 4].first, e.y1 = corners[(i + 1) % 4].second;
        e.fill0 = 1;
        layer.edges.push_back(e);
    }
    rect.bounds = rect.edgeBounds = {0, width, 0, height};
    return rect;
}

PixelRect ShapePixelBounds(const Shape& shape, const Matrix& toPixels) {
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    double reach = 0;  // how far strokes reach past the edges, in pixels
    auto include = [&](PointF q) {
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    };
    for (const ShapeLayer& layer : shape.layers) {
        for (const LineStyle& line : layer.lines) {
            // Square caps reach a diagonal half-width; miters up to their limit.
            const double factor = line.join == JoinStyle::Miter
                                      ? std::max<double>(line.miterLimit, std::numbers::sqrt2)
                                      : std::numbers::sqrt2;
            // The factor is capped at 100. For example, a 10 px stroke with miter limit 3 reaches
            // 15 px.
            reach = std::max(reach, StrokePixelWidth(line, toPixels) / 2 * std::min(factor, 100.0));
        }
        for (const ShapeEdge& e : layer.edges) {
            include(Transform(toPixels, e.x0, e.y0));
            include(Transform(toPixels, e.x1, e.y1));
            // A quadratic curve lies within the triangle of its points.
            if (e.curved) include(Transform(toPixels, e.cx, e.cy));
        }
    }
    // The extremes are still unset only when no layer has edges, which gives an empty rect.
    if (maxX < minX) return {};
    const double pad = reach + 1;  // anti-aliasing touches one more pixel
    return {ToPixel(std::floor(minX - pad)), ToPixel(std::floor(minY - pad)),
            ToPixel(std::ceil(maxX + pad)), ToPixel(std::ceil(maxY + pad))};
}

PixelRect BitmapPixelBounds(const Bitmap& bitmap, const Matrix& toPixels) {
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    for (auto [x, y] : {std::pair{0, 0}, {bitmap.width, 0}, {0, bitmap.height}, {bitmap.width, bitmap.height}}) {
        // Bitmap pixels are scaled by 20 to twips. All four corners are transformed, so turned
        // bitmaps are covered, and no anti-aliasing pad is added.
        const PointF q = Transform(toPixels, x * 20, y * 20);
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    return {ToPixel(std::floor(minX)), ToPixel(std::floor(minY)), ToPixel(std::ceil(maxX)), ToPixel(std::ceil(maxY))};
}

}  // namespace velmora::raster
