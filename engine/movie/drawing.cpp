/*
 * Collects script drawing calls into one Shape in the clip's twips. The pen and the start of the
 * open fill are tracked across calls. Each fill after drawn edges opens a new layer, so it covers
 * earlier drawing. Every stored edge carries the current 1-based fill and line indices and widens
 * the bounds by half the line width. Current publishes a copy rebuilt only after a change, with
 * any open fill shown closed.
 */
#include "engine/movie/drawing.h"

#include <algorithm>
#include <optional>

namespace velmora::movie {

void Drawing::Clear() {
    m_shape = Shape{};
    // Zero means no style; with the shape reset, old indices would point into empty style lists.
    m_fill = m_line = 0;
    m_x = m_y = m_startX = m_startY = 0;
    m_fillHasEdges = false;
    m_hasEdges = false;
    m_changed = true;
}

ShapeLayer& Drawing::Layer() {
    // The first layer is created lazily, and style indices always refer to the last layer's lists.
    if (m_shape.layers.empty()) m_shape.layers.emplace_back();
    return m_shape.layers.back();
}

void Drawing::SetLine(const LineStyle* style) {
    m_line = 0;
    if (!style) return;
    ShapeLayer& layer = Layer();
    layer.lines.push_back(*style);
    // 1-based: after the first push the size is 1, so m_line 1 names lines[0] and 0 stays free for
    // no line.
    m_line = static_cast<uint32_t>(layer.lines.size());
}

void Drawing::SetLineFill(const FillStyle& fill) {
    if (!m_line) return;
    // A new style entry is pushed rather than edited in place, so edges already drawn keep their
    // old paint.
    LineStyle style = Layer().lines[m_line - 1];
    style.hasFill = true;
    style.fill = fill;
    SetLine(&style);
}

void Drawing::SetFill(const FillStyle* style) {
    CloseFill();
    // A layer draws its fills below its lines, so a fill begins a layer of its own: it
    // covers what was drawn before it, and the lines drawn with it stay on top.
    if (!Layer().edges.empty()) {
        // The line is copied before the new layer is added, so it carries over into that layer's
        // own list.
        std::optional<LineStyle> line;
        if (m_line) line = Layer().lines[m_line - 1];
        m_shape.layers.emplace_back();
        SetLine(line ? &*line : nullptr);
    }
    m_fill = 0;
    if (style) {
        ShapeLayer& layer = Layer();
        layer.fills.push_back(*style);
        m_fill = static_cast<uint32_t>(layer.fills.size());
    }
    m_startX = m_x;
    m_startY = m_y;
    m_changed = true;
}

void Drawing::CloseFill() {
    // A fill's outline is closed back to where it began; the closing edge is stroked too.
    if (m_fill && m_fillHasEdges && (m_x != m_startX || m_y != m_startY)) LineTo(m_startX, m_startY);
    m_fillHasEdges = false;
}

void Drawing::MoveTo(int32_t x, int32_t y) {
    CloseFill();
    m_x = m_startX = x;
    m_y = m_startY = y;
}

void Drawing::LineTo(int32_t x, int32_t y) {
    AddEdge({m_x, m_y, 0, 0, x, y, false});
}

void Drawing::CurveTo(int32_t cx, int32_t cy, int32_t x, int32_t y) {
    AddEdge({m_x, m_y, cx, cy, x, y, true});
}

void Drawing::AddEdge(ShapeEdge e) {
    ShapeLayer& layer = Layer();
    e.fill0 = m_fill;
    e.line = m_line;
    // A 40-twip line grows the bounds by 20 on each side.
    const int32_t halfWidth = m_line ? layer.lines[m_line - 1].width / 2 : 0;
    // Edges with neither style are not stored, but they still move the pen.
    if (m_fill || m_line) {
        layer.edges.push_back(e);
        Grow(e.x0, e.y0, halfWidth);
        Grow(e.x1, e.y1, halfWidth);
        if (e.curved) Grow(e.cx, e.cy, halfWidth);
    }
    m_fillHasEdges |= m_fill != 0;
    m_x = e.x1;
    m_y = e.y1;
}

void Drawing::Grow(int32_t x, int32_t y, int32_t halfWidth) {
    RectTwips& b = m_shape.bounds;
    // The first point seeds the bounds, so the empty starting rectangle never pulls in the origin.
    if (!m_hasEdges) b = {x, x, y, y};
    m_hasEdges = true;
    b.xMin = std::min(b.xMin, x - halfWidth);
    b.xMax = std::max(b.xMax, x + halfWidth);
    b.yMin = std::min(b.yMin, y - halfWidth);
    b.yMax = std::max(b.yMax, y + halfWidth);
    m_shape.edgeBounds = b;
    m_changed = true;
}

const Shape* Drawing::Current() {
    if (m_changed) {
        // The closing edge goes only into this copy; m_shape stays open for further drawing.
        auto shape = std::make_shared<Shape>(m_shape);
        // The open fill shows as if it were closed now.
        if (m_fill && m_fillHasEdges && (m_x != m_startX || m_y != m_startY)) {
            ShapeEdge closing{m_x, m_y, 0, 0, m_startX, m_startY, false};
            closing.fill0 = m_fill;
            closing.line = m_line;
            shape->layers.back().edges.push_back(closing);
        }
        m_published = std::move(shape);
        m_changed = false;
    }
    return m_hasEdges ? m_published.get() : nullptr;
}

}  // namespace velmora::movie
