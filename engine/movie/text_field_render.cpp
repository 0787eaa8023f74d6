/*
 * Builds the vector picture of a text field in twips. First comes an optional background and
 * border rectangle, then every visible line's glyph runs, each placed from the box's top left, and
 * last a clip mask whenever the ink reaches past the box. The selection shows as a black rectangle
 * under text whose colour is inverted. FieldFonts resolves a format to a font: either one of the
 * movie's own fonts, matched by name ignoring case, or one from the context's font source. It
 * caches each answer until the movie definition changes, and its Advance and Metrics drop twip
 * fractions so that measured widths agree with the floored glyph advances drawn.
 */
#include "engine/movie/text_field_render.h"

#include <algorithm>
#include <cmath>

#include "common/text.h"
#include "engine/movie/display_object.h"

namespace velmora::movie {

namespace {

constexpr double kTwips = 20;

bool SameName(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Case folding covers ASCII letters only, and names of different lengths never match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

Rgba FromRgb(uint32_t c) {
    // 0xRRGGBB to an opaque colour, the top byte ignored: 0xFF8000 gives (255, 128, 0, 255).
    return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 255};
}

void AddRect(ShapeLayer& layer, const RectTwips& r, uint32_t fill, uint32_t line) {
    // Five corners with the first repeated, so the four edges close the outline.
    const int32_t xs[] = {r.xMin, r.xMax, r.xMax, r.xMin, r.xMin};
    const int32_t ys[] = {r.yMin, r.yMin, r.yMax, r.yMax, r.yMin};
    for (int i = 0; i < 4; ++i) {
        ShapeEdge e;
        e.x0 = xs[i];
        e.y0 = ys[i];
        e.x1 = xs[i + 1];
        e.y1 = ys[i + 1];
        // Style indexes count from 1, and 0 means none, matching the at most one fill and one line
        // RectShape adds.
        e.fill1 = fill;
        e.line = line;
        layer.edges.push_back(e);
    }
}

// A rectangle filled and/or outlined (a hairline, as Flash draws field borders), in the
// colours given.
std::shared_ptr<const Shape> RectShape(const RectTwips& box, const uint32_t* fill, const uint32_t* line) {
    Shape shape;
    // The bounds are the box itself; the hairline adds nothing to them.
    shape.bounds = shape.edgeBounds = box;
    ShapeLayer layer;
    if (fill) {
        FillStyle f;
        f.color = FromRgb(*fill);
        layer.fills.push_back(f);
    }
    if (line) {
        LineStyle l;
        l.width = 0;
        l.color = FromRgb(*line);
        layer.lines.push_back(l);
    }
    AddRect(layer, box, fill ? 1 : 0, line ? 1 : 0);
    shape.layers.push_back(std::move(layer));
    return std::make_shared<const Shape>(std::move(shape));
}

// Selected text shows inverted: white on black for black text.
constexpr uint32_t kSelectionBackground = 0x000000;
// Each channel is flipped: 0x000000 becomes 0xFFFFFF, and 0x336699 becomes 0xCC9966.
uint32_t SelectedColor(uint32_t color) { return color ^ 0xFFFFFF; }
constexpr uint32_t kMaskColor = 0;  // a mask's colour is never seen, only its coverage

// Text reaching past the box is cut at its edges; the ink then ends there too.
void ClipToBox(text::TextPicture& picture, const RectTwips& box, size_t textFrom) {
    // An ink range whose minimum is above its maximum holds no ink, so no mask is added.
    if (picture.inkMinX > picture.inkMaxX) return;
    // Ink lying wholly inside the box needs no mask.
    if (picture.inkMinX >= box.xMin && picture.inkMinY >= box.yMin && picture.inkMaxX <= box.xMax &&
        picture.inkMaxY <= box.yMax)
        return;
    picture.clip = RectShape(box, &kMaskColor, nullptr);
    // The mask covers pieces from textFrom on, so the background and border drawn before the text
    // are never cut.
    picture.clipFrom = textFrom;
    picture.inkMinX = std::max<double>(picture.inkMinX, box.xMin);
    picture.inkMinY = std::max<double>(picture.inkMinY, box.yMin);
    picture.inkMaxX = std::min<double>(picture.inkMaxX, box.xMax);
    picture.inkMaxY = std::min<double>(picture.inkMaxY, box.yMax);
}

}  // namespace

std::string EmbeddedFontName(const PlayContext& context, uint16_t fontId) {
    // Empty when there is no definition, the id is unknown, or the character is not a font.
    const Character* c = context.definition ? context.definition->Find(fontId) : nullptr;
    auto font = c ? c->AsFont() : nullptr;
    return font ? font->Name() : std::string();
}

std::shared_ptr<const text::Font> FieldFonts::FontFor(const text::TextFormat& format, bool embedded) {
    // Cached fonts belong to one movie definition, so the cache is dropped once the context points
    // at another.
    if (m_definition != m_context.definition) {
        m_cache.clear();
        m_definition = m_context.definition;
    }
    // A missing name is looked up as empty, and missing bold or italic count as false.
    const std::string name = format.font.value_or("");
    const bool bold = format.bold.value_or(false), italic = format.italic.value_or(false);
    auto key = std::make_tuple(name, bold, italic, embedded);
    // Null results are cached too, so a failed lookup is not retried for the same key.
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
    std::shared_ptr<const text::Font> found;
    if (embedded && m_context.definition) {
        // The movie's font of that name, the same style preferred.
        for (const auto& [id, character] : m_context.definition->characters) {
            auto font = character.AsFont();
            if (!font || !SameName(font->Name(), name) || !font->HasOutlines()) continue;
            // The first font matching the name is kept unless a font with the same bold and italic
            // turns up; among several of those the last one wins.
            if (!found || (font->Bold() == bold && font->Italic() == italic)) found = font;
        }
    } else if (m_context.fonts) {
        // Reached for device text and also for embedded text when there is no definition.
        found = m_context.fonts->FindFont(name, bold, italic);
    }
    m_cache.emplace(key, found);
    return found;
}

double FieldFonts::Advance(char32_t c, const text::TextFormat& format, bool embedded) {
    auto font = FontFor(format, embedded);
    if (!font) return 0;
    auto index = font->GlyphIndex(c);
    if (!index) return 0;
    // Fields advance by whole twips, the fraction dropped.
    return std::floor(font->Advance(*index) * font->Scale(format.size.value_or(12) * kTwips)) / kTwips;
}

text::LineMetrics FieldFonts::Metrics(const text::TextFormat& format, bool embedded) {
    auto font = FontFor(format, embedded);
    // Without a font the metrics are value-initialised.
    if (!font) return {};
    // Whole twips, as glyph advances.
    const double scale = font->Scale(format.size.value_or(12) * kTwips);
    auto twips = [scale](double units) { return std::floor(units * scale) / kTwips; };
    // Ascent, descent and leading are each floored to whole twips separately.
    return {twips(font->Ascent()), twips(font->Descent()), twips(font->Leading())};
}

text::TextPicture TextFieldPicture(text::EditText& field, FieldFonts& fonts) {
    text::TextPicture picture;
    const RectTwips box = field.Box();
    picture.bounds = box;
    if (field.background || field.border) {
        // Added before any text, so the glyphs sit on top of the background.
        text::AppendShape(RectShape(box, field.background ? &field.backgroundColor : nullptr,
                                    field.border ? &field.borderColor : nullptr),
                          Matrix{}, picture);
    }
    const text::Layout& layout = field.CurrentLayout();
    // A field with no lines gets only its background and border, and no mask.
    if (layout.lines.empty()) return picture;
    const size_t textFrom = picture.pieces.size();
    const text::FormattedText& content = field.Content();
    const std::u16string& s = content.Text();
    // Scroll counts from 1, and values below 1 act as 1, clamped to the last line: Scroll 3 starts
    // at index 2, Scroll 0 at index 0, and Scroll 10 on three lines at index 2.
    const size_t first = std::min(layout.lines.size() - 1, static_cast<size_t>(std::max(1, field.Scroll()) - 1));
    // Lines are shifted up by the first visible line's y, so it lands at the top, below the
    // gutter.
    const double top = layout.lines[first].y;
    const double boxHeight = (box.yMax - box.yMin) / kTwips;
    const size_t visible = text::VisibleLines(layout, first, boxHeight);
    // The selection shows only while the field has focus and the selection is not empty.
    const bool showSelection = field.Focused() && field.SelectionBegin() < field.SelectionEnd();
    for (size_t li = first; li < layout.lines.size() && li < first + visible; ++li) {
        const text::LayoutLine& line = layout.lines[li];
        // The pen starts at the line's x less the horizontal scroll and moves on by each span's
        // measured width.
        double x = line.x - field.HScroll();
        const double lineTop = text::kGutter + line.y - top;
        const double baseline = lineTop + line.ascent;
        // Characters in a format from `left` on the line's baseline.
        auto drawCodes = [&](const std::u32string& codes, const text::TextFormat& f, double left,
                             uint32_t color) {
            auto font = fonts.FontFor(f, field.embedFonts);
            if (!font) return;
            const double size = f.size.value_or(12) * kTwips;
            text::GlyphRun glyphs;
            glyphs.font = font;
            glyphs.size = size;
            glyphs.color = FromRgb(color);
            glyphs.x = box.xMin + left * kTwips;
            // Layout positions are pixels from the box's top left, converted here to twips on the
            // stage.
            glyphs.y = box.yMin + baseline * kTwips;
            glyphs.glyphs = text::LayoutGlyphs(*font, size, codes, f.kerning.value_or(false));
            const double spacing = f.letterSpacing.value_or(0) * kTwips;
            // Glyph advances are floored and letter spacing added in twips, the same steps
            // FieldFonts::Advance takes in pixels.
            for (text::GlyphEntry& g : glyphs.glyphs) g.advance = std::floor(g.advance) + spacing;
            text::AppendGlyphRun(glyphs, picture);
        };
        // One stretch of a run on the line, drawn selected or not.
        auto drawSpan = [&](size_t from, size_t to, const text::TextFormat& f, bool selected) {
            std::u32string codes;
            if (field.password) {
                // A password field shows one asterisk per UTF-16 unit of the span.
                codes.assign(to - from, U'*');
            } else {
                // Going through UTF-8 turns a surrogate pair into a single code point.
                codes = Utf8ToUtf32(Utf16ToUtf8(std::u16string_view(s).substr(from, to - from)));
            }
            const double spacing = f.letterSpacing.value_or(0);
            double width = 0;
            // The width in pixels drives both the highlight's right edge and where the next span
            // starts.
            for (char32_t c : codes) width += fonts.Advance(c, f, field.embedFonts) + spacing;
            uint32_t color = f.color.value_or(0);
            if (selected) {
                const RectTwips highlight{
                    static_cast<int32_t>(std::lround(box.xMin + x * kTwips)),
                    static_cast<int32_t>(std::lround(box.xMin + (x + width) * kTwips)),
                    static_cast<int32_t>(std::lround(box.yMin + lineTop * kTwips)),
                    static_cast<int32_t>(std::lround(box.yMin + (lineTop + line.Height()) * kTwips))};
                text::AppendShape(RectShape(highlight, &kSelectionBackground, nullptr), Matrix{}, picture);
                color = SelectedColor(color);
            }
            drawCodes(codes, f, x, color);
            x += width;
        };
        if (line.bulletX) {
            // The bullet uses the field's default format with the format at the line's first index
            // merged over it.
            text::TextFormat f = field.NewTextFormat();
            f.Merge(content.FormatAt(line.begin, f));
            drawCodes(U"\u2022", f, *line.bulletX - field.HScroll(), f.color.value_or(0));
        }
        for (const text::FormattedText::Run& run : content.Runs()) {
            // Each run is cut to the part that falls on this line, and runs off the line are
            // skipped.
            const size_t from = std::max(run.begin, line.begin), to = std::min(run.end, line.end);
            if (from >= to) continue;
            text::TextFormat f = field.NewTextFormat();
            f.Merge(run.format);
            if (!showSelection) {
                drawSpan(from, to, f, false);
                continue;
            }
            // Before, inside and after the selection.
            const size_t cuts[] = {from, std::clamp(field.SelectionBegin(), from, to),
                                   std::clamp(field.SelectionEnd(), from, to), to};
            for (int part = 0; part < 3; ++part)
                if (cuts[part] < cuts[part + 1]) drawSpan(cuts[part], cuts[part + 1], f, part == 1);
        }
    }
    // Applied once all visible lines are drawn, over every text piece from textFrom on.
    ClipToBox(picture, box, textFrom);
    return picture;
}

}  // namespace velmora::movie
