/*
 * Implements an editable, scrollable text field: formatted content in m_text, a default format for
 * new text, a box in twips, and a line layout cached until Changed clears it. Content edits call
 * Changed, which drops the layout and bumps version, while scroll, selection and focus changes
 * bump version only. Queries that need lines go through CurrentLayout, which lays the text out
 * with the measurer and then applies auto size to the box. Caret movement, hit testing and page
 * keys walk those lines and add up character advances, so they need a measurer from SetMeasurer.
 */
#include "engine/text/edit_text.h"

#include <algorithm>
#include <cmath>

#include "common/text.h"
#include "engine/text/html.h"

namespace velmora::text {

namespace {

// Twips per pixel: box values are in twips, while formats and layout are in pixels.
constexpr double kTwips = 20;

// Encodes one code point as UTF-16 by way of UTF-8. Points above 0xFFFF become two units, which is
// why callers advance the caret by the string's size.
std::u16string One(char32_t c) {
    std::string utf8;
    AppendUtf8(utf8, c);
    return Utf8ToUtf16(utf8);
}

// What a double click groups: a word, a run of spaces, or any other single character.
enum class CharClass : uint8_t { Word, Space, Other };

// Tab and the ideographic space 0x3000 count as space, and any unit from 0x80 up counts as a word
// character.
CharClass ClassOf(char16_t c) {
    if (c == u' ' || c == u'\t' || c == 0x3000) return CharClass::Space;
    // Letters of other scripts (Chinese included) group as words too.
    if (c >= 0x80 || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_')
        return CharClass::Word;
    return CharClass::Other;
}

}  // namespace

EditText::EditText(const swf::EditTextDef& def, std::string_view initialText, std::string_view fontName,
                   int movieVersion)
    : swfVersion(movieVersion), m_newFormat(DefaultTextFormat()), m_box(def.bounds), m_placedLeft(def.bounds.xMin) {
    if (!fontName.empty()) m_newFormat.font = std::string(fontName);
    // Definition sizes are in twips, and dividing by 20 gives pixels, so 240 becomes a 12 px size.
    if (def.fontHeight) m_newFormat.size = def.fontHeight / kTwips;
    // Packs the components as 0xRRGGBB.
    if (def.textColor)
        m_newFormat.color = (uint32_t{def.textColor->r} << 16) | (uint32_t{def.textColor->g} << 8) | def.textColor->b;
    if (def.layout) {
        m_newFormat.align = static_cast<TextAlign>(def.layout->align);
        m_newFormat.leftMargin = def.layout->leftMargin / kTwips;
        m_newFormat.rightMargin = def.layout->rightMargin / kTwips;
        m_newFormat.indent = def.layout->indent / kTwips;
        m_newFormat.leading = def.layout->leading / kTwips;
    }
    html = def.html;
    multiline = def.multiline;
    wordWrap = def.wordWrap;
    password = def.password;
    editable = !def.readOnly;
    selectable = !def.noSelect;
    border = background = def.border;
    embedFonts = def.useOutlines;
    autoSize = def.autoSize ? AutoSize::Left : AutoSize::None;
    maxChars = def.maxLength.value_or(0);
    variable = def.variableName;
    // This comes last so that html is already set when SetContent picks the HTML or the plain
    // path.
    SetContent(initialText);
}

EditText::EditText(const RectTwips& box) : m_newFormat(DefaultTextFormat()), m_box(box), m_placedLeft(box.xMin) {}

void EditText::Changed() {
    m_layoutValid = false;
    ++version;
}

std::string EditText::Text() const { return Utf16ToUtf8(m_text.Text()); }

// Converts to UTF-16 and turns both CRLF and a lone LF into CR, the field's only line break, so
// "a\r\nb\nc" becomes "a\rb\rc".
std::u16string EditText::Normalised(std::string_view utf8) const {
    std::u16string s = Utf8ToUtf16(utf8), out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') continue;
        out += s[i] == u'\n' ? u'\r' : s[i];
    }
    return out;
}

void EditText::SetText(std::string_view utf8) {
    m_text.Clear();
    m_text.Append(Normalised(utf8), m_newFormat);
    // Keeps the caret offset where it still fits, collapses the selection and scrolls back to the
    // first line.
    m_anchor = m_caret = std::min(m_caret, m_text.Length());
    m_scroll = 1;
    Changed();
}

std::string EditText::HtmlText() const {
    if (!html) return Text();
    return WriteHtml(m_text, m_newFormat);
}

void EditText::SetHtmlText(std::string_view markup) {
    if (!html) {
        SetText(markup);
        return;
    }
    m_text = ParseHtml(markup, m_newFormat, FieldHtmlOptions(swfVersion, multiline, condenseWhite));
    m_anchor = m_caret = std::min(m_caret, m_text.Length());
    m_scroll = 1;
    Changed();
}

void EditText::SetContent(std::string_view utf8) {
    if (html) {
        SetHtmlText(utf8);
    } else {
        SetText(utf8);
    }
}

void EditText::ReplaceText(size_t begin, size_t end, std::string_view utf8) {
    begin = std::min(begin, m_text.Length());
    end = std::clamp(end, begin, m_text.Length());
    // Inserted text takes the format of the character before it, or of the first character when
    // inserting at the start. The format is copied before Replace changes the runs.
    const TextFormat& f = begin > 0 ? m_text.FormatAt(begin - 1, m_newFormat) : m_text.FormatAt(0, m_newFormat);
    TextFormat format = f;
    std::u16string inserted = Normalised(utf8);
    m_text.Replace(begin, end, inserted, format);
    m_anchor = m_caret = begin + inserted.size();
    m_selected = true;
    Changed();
}

void EditText::ReplaceSelection(std::string_view utf8) { ReplaceText(SelectionBegin(), SelectionEnd(), utf8); }

TextFormat EditText::GetFormat(size_t begin, size_t end) const {
    if (m_text.Length() == 0) return TextFormat{};
    end = std::min(end, m_text.Length());
    begin = std::min(begin, end);
    return m_text.FormatOf(begin, end);
}

void EditText::SetFormat(size_t begin, size_t end, const TextFormat& format) {
    m_text.ApplyFormat(begin, end, format);
    Changed();
}

RectTwips EditText::Box() {
    ApplyAutoSize();
    return m_box;
}

void EditText::SetBoxSize(double widthPx, double heightPx) {
    // Converts pixels to twips and treats negatives as 0, so 100.5 px becomes 2010 twips past
    // xMin.
    m_box.xMax = m_box.xMin + static_cast<int32_t>(std::lround(std::max(0.0, widthPx) * kTwips));
    m_box.yMax = m_box.yMin + static_cast<int32_t>(std::lround(std::max(0.0, heightPx) * kTwips));
    Changed();
}

void EditText::SetMeasurer(TextMeasurer* measurer) {
    m_measurer = measurer;
    Changed();
}

const Layout& EditText::CurrentLayout() {
    if (m_layoutValid) return m_layout;
    // The layout is marked valid before it is built, so ApplyAutoSize's call back into
    // CurrentLayout gets this layout instead of recursing. Without a measurer the layout stays
    // empty.
    m_layoutValid = true;
    if (!m_measurer) {
        m_layout = {};
        return m_layout;
    }
    LayoutOptions options;
    options.boxWidth = (m_box.xMax - m_box.xMin) / kTwips;
    options.wordWrap = wordWrap;
    options.password = password;
    options.embeddedFonts = embedFonts;
    m_layout = LayOut(m_text, m_newFormat, options, *m_measurer);
    ApplyAutoSize();
    return m_layout;
}

// Height always follows the text, but width does so only when the field does not wrap. A Center
// field shrinking from 2000 to 1600 twips moves xMin by 200 to stay centred, Right moves it by
// 400, and Left keeps xMin. These box changes do not invalidate the layout.
void EditText::ApplyAutoSize() {
    if (autoSize == AutoSize::None || !m_measurer) return;
    const Layout& layout = CurrentLayout();
    // The box keeps room for the last line's leading, which textHeight leaves out.
    const double leading = layout.textHeight > 0 ? layout.lines.back().leading : 0;
    const auto height = static_cast<int32_t>(std::lround((layout.textHeight + leading + 2 * kGutter) * kTwips));
    m_box.yMax = m_box.yMin + height;
    if (wordWrap) return;
    const auto width = static_cast<int32_t>(std::lround((layout.extentWidth + 2 * kGutter) * kTwips));
    const int32_t old = m_box.xMax - m_box.xMin;
    if (autoSize == AutoSize::Center) m_box.xMin += (old - width) / 2;
    if (autoSize == AutoSize::Right) m_box.xMin += old - width;
    m_box.xMax = m_box.xMin + width;
}

double EditText::TextWidth() { return CurrentLayout().textWidth; }
double EditText::TextHeight() { return CurrentLayout().textHeight; }

int EditText::MaxScroll() {
    const Layout& layout = CurrentLayout();
    const double height = (m_box.yMax - m_box.yMin) / kTwips;
    if (layout.lines.empty()) return 1;
    // The highest first line from which the rest of the text still fits.
    size_t first = layout.lines.size() - 1;
    while (first > 0 && first - 1 + VisibleLines(layout, first - 1, height) >= layout.lines.size()) --first;
    // With ten lines of which four fit, first stops at index 6, because 6 + 4 reaches 10, and 7 is
    // returned.
    return static_cast<int>(first) + 1;
}

void EditText::SetScroll(int32_t line) {
    // The first line is kept as a 32-bit index from 0: the smallest integer wraps to the
    // largest and so scrolls to the end.
    const auto first = static_cast<int32_t>(static_cast<uint32_t>(line) - 1u);
    m_scroll = std::clamp(first, 0, MaxScroll() - 1) + 1;
    ++version;
}

int EditText::BottomScroll() {
    const Layout& layout = CurrentLayout();
    const double height = (m_box.yMax - m_box.yMin) / kTwips;
    const size_t first = static_cast<size_t>(m_scroll - 1);
    // Gives the last visible line, 1-based, so scroll 3 with four visible lines gives 6.
    return m_scroll + static_cast<int>(VisibleLines(layout, first, height)) - 1;
}

double EditText::MaxHScroll() {
    if (wordWrap) return 0;
    // Room is measured inside the gutters, so an extent of 250.7 against 196 px of room allows 54
    // px.
    const double room = (m_box.xMax - m_box.xMin) / kTwips - 2 * kGutter;
    return std::max(0.0, std::floor(CurrentLayout().extentWidth - room));
}

void EditText::SetHScroll(int32_t px) {
    m_hscroll = std::clamp(static_cast<double>(px), 0.0, MaxHScroll());
    ++version;
}

void EditText::SetSelection(size_t begin, size_t end) {
    m_anchor = std::min(begin, m_text.Length());
    m_caret = std::min(end, m_text.Length());
    m_selected = true;
    ++version;
}

// No restrict string allows everything, and an empty one refuses everything. Ranges are read left
// to right, the last range matching c decides, and a backslash makes the next ^, - or backslash
// literal. For "a-z^m", q is allowed by a-z, while m is matched again by the refused m and so
// refused.
bool EditText::Allowed(char32_t c) const {
    if (!restrict) return true;
    if (restrict->empty()) return false;
    std::u32string r = Utf8ToUtf32(*restrict);
    // "^" switches between allowed and refused ranges; a leading one starts with all allowed.
    bool including = true, allowed = r[0] == U'^';
    for (size_t i = 0; i < r.size(); ++i) {
        if (r[i] == U'^') {
            including = !including;
            continue;
        }
        char32_t lo = r[i];
        if (lo == U'\\' && i + 1 < r.size()) lo = r[++i];
        char32_t hi = lo;
        if (i + 2 < r.size() && r[i + 1] == U'-') {
            hi = r[i + 2];
            if (hi == U'\\' && i + 3 < r.size()) hi = r[++i + 2];
            i += 2;
        }
        if (c >= lo && c <= hi) allowed = including;
    }
    return allowed;
}

bool EditText::Type(char32_t c) {
    if (!editable) return false;
    // Line breaks go in only on multiline fields and are stored as CR. Other control characters
    // and restricted ones are refused.
    if (c == U'\r' || c == U'\n') {
        if (!multiline) return false;
        c = U'\r';
    } else if (c < 0x20 || !Allowed(c)) {
        return false;
    }
    const size_t begin = SelectionBegin(), end = SelectionEnd();
    // The selection is replaced, so its length is freed first: with maxChars 5 and 5 characters, 2
    // of them selected, 3 < 5 and the character goes in.
    if (maxChars > 0 && m_text.Length() - (end - begin) >= static_cast<size_t>(maxChars)) return false;
    const TextFormat format = begin > 0 ? m_text.FormatAt(begin - 1, m_newFormat) : m_newFormat;
    std::u16string s = One(c);
    m_text.Replace(begin, end, s, format);
    m_anchor = m_caret = begin + s.size();
    m_selected = true;
    Changed();
    return true;
}

bool EditText::Key(EditKey key, bool shift) {
    const size_t length = m_text.Length();
    const size_t begin = SelectionBegin(), end = SelectionEnd();
    // Clamps the target, extends the selection only with shift, and scrolls the caret into view.
    auto move = [&](size_t to) {
        m_caret = std::min(to, length);
        if (!shift) m_anchor = m_caret;
        m_selected = true;
        ScrollToCaret();
        ++version;
        return true;
    };
    switch (key) {
    case EditKey::Backspace:
    case EditKey::Delete: {
        if (!editable) return false;
        size_t from = begin, to = end;
        // With no selection, Backspace removes one UTF-16 unit before the caret and Delete one
        // after it. At the matching end of the text nothing changes and false is returned.
        if (from == to) {
            if (key == EditKey::Backspace && from > 0) --from;
            if (key == EditKey::Delete && to < length) ++to;
        }
        if (from == to) return false;
        m_text.Replace(from, to, u"", m_newFormat);
        m_anchor = m_caret = from;
        m_selected = true;
        Changed();
        return true;
    }
    case EditKey::Enter: return Type(U'\r');
    // Without shift, an existing selection collapses to its start or end instead of moving by a
    // character.
    case EditKey::Left: return move(!shift && begin != end ? begin : m_caret > 0 ? m_caret - 1 : 0);
    case EditKey::Right: return move(!shift && begin != end ? end : m_caret + 1);
    case EditKey::Home: return move(m_text.ParagraphStart(m_caret));
    case EditKey::End: return move(m_text.ParagraphEnd(m_caret));
    case EditKey::Up: return move(IndexLinesAway(-1));
    case EditKey::Down: return move(IndexLinesAway(1));
    case EditKey::PageUp:
    case EditKey::PageDown: {
        const double height = (m_box.yMax - m_box.yMin) / kTwips;
        const auto page = static_cast<int>(VisibleLines(CurrentLayout(), static_cast<size_t>(m_scroll - 1), height));
        return move(IndexLinesAway(key == EditKey::PageUp ? -page : page));
    }
    }
    return false;
}

size_t EditText::LineOf(size_t index) {
    const Layout& layout = CurrentLayout();
    size_t line = 0;
    while (line + 1 < layout.lines.size() && layout.lines[line + 1].begin <= index) ++line;
    return line;
}

// Needs a measurer. Merges the character's format over the default, measures '*' in password
// fields, and adds any letter spacing.
double EditText::CharAdvance(size_t index) {
    TextFormat f = m_newFormat;
    f.Merge(m_text.FormatAt(index, m_newFormat));
    return m_measurer->Advance(password ? U'*' : m_text.Text()[index], f, embedFonts) + f.letterSpacing.value_or(0);
}

double EditText::CaretX(size_t index) {
    const LayoutLine& line = CurrentLayout().lines[LineOf(index)];
    double x = line.x - m_hscroll;
    for (size_t i = line.begin; i < std::min(index, line.end); ++i) x += CharAdvance(i);
    return x;
}

// Returns the boundary nearest x. For a character at 10 px that is 8 px wide, x = 13 is below its
// midpoint 14 and gives its own index, while x = 15 gives the next index. Past the last character,
// the result is line.end.
size_t EditText::IndexOnLine(size_t lineIndex, double x) {
    const LayoutLine& line = CurrentLayout().lines[lineIndex];
    double at = line.x - m_hscroll;
    for (size_t i = line.begin; i < line.end; ++i) {
        const double w = CharAdvance(i);
        if (x < at + w / 2) return i;
        at += w;
    }
    return line.end;
}

size_t EditText::IndexLinesAway(int lines) {
    const Layout& layout = CurrentLayout();
    // Past the first or last line the caret goes to that end of the text.
    if (layout.lines.empty() || !m_measurer) return lines < 0 ? 0 : m_text.Length();
    // Keeps the caret's x, so moving up or down lands in the same column wherever the target line
    // reaches it.
    const long target = static_cast<long>(LineOf(m_caret)) + lines;
    if (target < 0) return 0;
    if (target >= static_cast<long>(layout.lines.size())) return m_text.Length();
    return IndexOnLine(static_cast<size_t>(target), CaretX(m_caret));
}

void EditText::ScrollToCaret() {
    if (CurrentLayout().lines.empty()) return;
    const int line = static_cast<int>(LineOf(m_caret)) + 1;
    // Scrolls straight up to the caret's line, or down one line at a time until the caret is
    // visible or the scroll reaches MaxScroll.
    if (line < m_scroll) m_scroll = line;
    while (line > BottomScroll() && m_scroll < MaxScroll()) ++m_scroll;
}

size_t EditText::IndexAt(double x, double y) {
    const Layout& layout = CurrentLayout();
    if (layout.lines.empty() || !m_measurer) return 0;
    // Shifts the lines so the first visible one sits at the gutter. The modulo keeps the index
    // inside the lines if the scroll exceeds them, and a y below every line picks the last line.
    const double top = kGutter - layout.lines[static_cast<size_t>(m_scroll - 1) % layout.lines.size()].y;
    size_t line = layout.lines.size() - 1;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        if (y < top + layout.lines[i].y + layout.lines[i].Height()) {
            line = i;
            break;
        }
    }
    return IndexOnLine(line, x);
}

// A word or space run grows in both directions, while any other character is selected alone. In
// "ab  cd", index 4 selects 4 to 6 and index 2 selects the spaces 2 to 4. An index past the end is
// taken as the last character.
void EditText::SelectWordAt(size_t index) {
    const std::u16string& s = m_text.Text();
    if (s.empty()) return SetSelection(0, 0);
    index = std::min(index, s.size() - 1);
    const CharClass kind = ClassOf(s[index]);
    size_t begin = index, end = index + 1;
    if (kind != CharClass::Other) {
        while (begin > 0 && ClassOf(s[begin - 1]) == kind) --begin;
        while (end < s.size() && ClassOf(s[end]) == kind) ++end;
    }
    SetSelection(begin, end);
}

void EditText::SetFocused(bool focused) {
    // Repeating the current state changes nothing, not even version.
    if (m_focused == focused) return;
    m_focused = focused;
    // Leaving the field drops its selection; the next focus makes a new one.
    if (!focused) m_selected = false;
    ++version;
}

}  // namespace velmora::text
