// The state of one text field: its text with formats, the box, the flags scripts
// and the definition set, scrolling, selection and typing. Text crosses this
// interface as UTF-8 with '\r' ending paragraphs; positions are UTF-16 units.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/geometry.h"
#include "engine/swf/edit_text.h"
#include "engine/text/formatted_text.h"
#include "engine/text/layout.h"
#include "engine/text/text_format.h"

namespace velmora::text {

enum class AutoSize : uint8_t { None, Left, Center, Right };

// Keys a focused input field acts on (the host's virtual-key codes).
enum class EditKey : uint8_t { Backspace = 8, Enter = 13, PageUp = 33, PageDown = 34, End = 35, Home = 36,
                               Left = 37, Up = 38, Right = 39, Down = 40, Delete = 46 };

class EditText {
public:
    // A field placed from a DefineEditText of a movie of that SWF version; `initialText`
    // already in UTF-8.
    EditText(const swf::EditTextDef& def, std::string_view initialText, std::string_view fontName, int movieVersion);
    // A field made by createTextField: empty, single line, dynamic, no border.
    explicit EditText(const RectTwips& box);

    // Text. Setting text or htmlText replaces everything in the new-text format;
    // "\r\n" and "\n" become paragraph breaks.
    std::string Text() const;
    void SetText(std::string_view utf8);
    std::string HtmlText() const;
    void SetHtmlText(std::string_view html);
    // text or htmlText depending on the html flag, as variables and initial text see it.
    void SetContent(std::string_view utf8);
    size_t Length() const { return m_text.Length(); }
    const FormattedText& Content() const { return m_text; }
    // Replaces [begin, end) in the format of the character before it (or the new-text format).
    void ReplaceText(size_t begin, size_t end, std::string_view utf8);
    void ReplaceSelection(std::string_view utf8);

    // Formats; begin/end clamp to the text.
    TextFormat GetFormat(size_t begin, size_t end) const;
    void SetFormat(size_t begin, size_t end, const TextFormat& format);
    const TextFormat& NewTextFormat() const { return m_newFormat; }
    void SetNewTextFormat(const TextFormat& format) { m_newFormat.Merge(format); }

    // The box in the field's own twips; autoSize moves and resizes it to the text.
    RectTwips Box();
    void SetBoxSize(double widthPx, double heightPx);
    // How far autoSize has moved the box's left edge from where the field was made, in twips.
    int32_t AutoSizeShift() { return Box().xMin - m_placedLeft; }

    // Layout, measured with the field's fonts; redone when something changed.
    void SetMeasurer(TextMeasurer* measurer);
    const Layout& CurrentLayout();
    double TextWidth();
    double TextHeight();
    int Scroll() const { return m_scroll; }
    void SetScroll(int32_t line);
    int MaxScroll();
    int BottomScroll();
    double HScroll() const { return m_hscroll; }
    void SetHScroll(int32_t px);
    double MaxHScroll();

    // Selection and caret, in UTF-16 units. A field has no selection until one is set or
    // the caret moves, nor after it loses the focus; the positions still serve replaceSel.
    bool HasSelection() const { return m_selected; }
    size_t SelectionBegin() const { return std::min(m_anchor, m_caret); }
    size_t SelectionEnd() const { return std::max(m_anchor, m_caret); }
    size_t Caret() const { return m_caret; }
    void SetSelection(size_t begin, size_t end);
    // Typing into an input field: false when the field is not editable or refused it.
    bool Type(char32_t codePoint);
    bool Key(EditKey key, bool shift);
    // The character index under a point in the field's pixels (caret placement by mouse).
    size_t IndexAt(double x, double y);
    // Selects the word around `index` (a double click); between words, the run of
    // spaces or the one other character there.
    void SelectWordAt(size_t index);
    // The selection is drawn only while the field has the keyboard focus.
    bool Focused() const { return m_focused; }
    void SetFocused(bool focused);

    int swfVersion = 8;  // of the movie the field is in: how it reads HTML
    bool html = false, multiline = false, wordWrap = false, password = false, editable = false;
    bool selectable = true, border = false, background = false, embedFonts = false, condenseWhite = false;
    uint32_t borderColor = 0, backgroundColor = 0xFFFFFF;
    AutoSize autoSize = AutoSize::None;
    int maxChars = 0;  // 0: no limit
    std::optional<std::string> restrict;
    std::string variable;
    // The bound variable's value as the field last took or gave it; unset until bound.
    std::optional<std::string> variableValue;
    int tabIndex = -1;
    // How the player would smooth the glyphs; kept for scripts, drawing ignores them.
    std::string antiAliasType = "normal", gridFitType = "pixel";
    double sharpness = 0, thickness = 0;
    uint64_t version = 0;  // changes with anything the picture shows

private:
    void Changed();
    // Characters `restrict` allows.
    bool Allowed(char32_t c) const;
    std::u16string Normalised(std::string_view utf8) const;
    void ApplyAutoSize();
    // Caret geometry over the current layout: the line showing `index`, the x (field
    // pixels, scrolling applied) of the caret before it, and the index nearest an x on a line.
    size_t LineOf(size_t index);
    double CaretX(size_t index);
    size_t IndexOnLine(size_t line, double x);
    double CharAdvance(size_t index);
    // The caret moved `lines` lines up (negative) or down at the x it has now.
    size_t IndexLinesAway(int lines);
    // Scrolls so that the caret's line is in view.
    void ScrollToCaret();

    FormattedText m_text;
    TextFormat m_newFormat;
    RectTwips m_box;
    int32_t m_placedLeft = 0;  // the box's left edge as the field was made
    TextMeasurer* m_measurer = nullptr;
    Layout m_layout;
    bool m_layoutValid = false;
    int m_scroll = 1;
    double m_hscroll = 0;
    size_t m_anchor = 0, m_caret = 0;
    bool m_selected = false;
    bool m_focused = false;
};

}  // namespace velmora::text
