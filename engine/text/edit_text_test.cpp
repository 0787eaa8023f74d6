/*
 * Tests EditText only through its public interface: line-break normalising, typing under maxChars
 * and restrict, editing and caret keys, word selection, formats, scrolling, autoSize, focus, and
 * html handling. Tests that depend on layout install FixedFont. It gives every character an
 * advance of 10 and every line metrics of 8, 2 and 0, which the tests treat as 10-pixel characters
 * and 10-pixel lines. Expected carets, scroll positions and box sizes can therefore be worked out
 * by hand. Each test builds its own fields, so no test depends on another.
 */
#include "engine/text/edit_text.h"

#include <gtest/gtest.h>

namespace velmora::text {
namespace {

// Ignores the character and format, so every expected layout number follows from character and
// line counts alone.
class FixedFont : public TextMeasurer {
public:
    double Advance(char32_t, const TextFormat&, bool) override { return 10; }
    LineMetrics Metrics(const TextFormat&, bool) override { return {8, 2, 0}; }
};

// Pixels become twips at 20 each. The autoSize expectations below imply a 4-pixel gutter
// allowance, so the default 104 x 24 leaves 100 x 20 pixels of text, which is two 10-pixel lines.
EditText InputField(double widthPx = 104, double heightPx = 24) {
    EditText f(RectTwips{0, static_cast<int32_t>(widthPx * 20), 0, static_cast<int32_t>(heightPx * 20)});
    f.editable = true;
    return f;
}

TEST(EditText, NewlinesBecomeParagraphBreaks) {
    EditText f = InputField();
    // Each of "\r\n", "\n" and "\r" becomes a single '\r'. Length 7 therefore counts a, break, b,
    // break, c, break, d in UTF-16 units.
    f.SetText("a\r\nb\nc\rd");
    EXPECT_EQ(f.Text(), "a\rb\rc\rd");
    EXPECT_EQ(f.Length(), 7u);
}

TEST(EditText, TypingReplacesTheSelectionAndHonoursMaxCharsAndRestrict) {
    EditText f = InputField();
    f.SetText("hello");
    // The range [1, 4) covers "ell". Typing replaces it with "A" and leaves the caret after it, at
    // 2.
    f.SetSelection(1, 4);
    EXPECT_TRUE(f.Type(U'A'));
    EXPECT_EQ(f.Text(), "hAo");
    EXPECT_EQ(f.Caret(), 2u);
    // The CJK character is one UTF-16 unit, so the text reaches length 4 and the maxChars = 4
    // check below refuses more.
    EXPECT_TRUE(f.Type(U'中'));  // a character from an input method
    EXPECT_EQ(f.Text(), "hA中o");
    f.maxChars = 4;
    EXPECT_FALSE(f.Type(U'x'));
    f.maxChars = 0;
    // A range followed by '^' exclusions: "b" passes, "q" is excluded and "B" lies outside a-z. A
    // leading '^' in "^0-9" allows everything but digits.
    f.restrict = "a-z^q";
    EXPECT_TRUE(f.Type(U'b'));
    EXPECT_FALSE(f.Type(U'q'));
    EXPECT_FALSE(f.Type(U'B'));
    f.restrict = "^0-9";
    EXPECT_TRUE(f.Type(U'B'));
    EXPECT_FALSE(f.Type(U'5'));
    EXPECT_FALSE(f.Type(U'\r'));  // single line
    f.editable = false;
    EXPECT_FALSE(f.Type(U'z'));
}

TEST(EditText, EditingKeys) {
    EditText f = InputField();
    f.SetText("abcd");
    // With the caret at the end, Backspace removes 'd'. Home then moves to 0, where Delete removes
    // 'a'. Shift+Right twice anchors at 0 and extends to 2, and Backspace deletes that selection.
    // The last Backspace has nothing before the caret and returns false.
    f.SetSelection(4, 4);
    EXPECT_TRUE(f.Key(EditKey::Backspace, false));
    EXPECT_EQ(f.Text(), "abc");
    EXPECT_TRUE(f.Key(EditKey::Home, false));
    EXPECT_EQ(f.Caret(), 0u);
    EXPECT_TRUE(f.Key(EditKey::Delete, false));
    EXPECT_EQ(f.Text(), "bc");
    EXPECT_TRUE(f.Key(EditKey::Right, true));
    EXPECT_TRUE(f.Key(EditKey::Right, true));  // shift extends the selection
    EXPECT_EQ(f.SelectionBegin(), 0u);
    EXPECT_EQ(f.SelectionEnd(), 2u);
    EXPECT_TRUE(f.Key(EditKey::Backspace, false));
    EXPECT_EQ(f.Text(), "");
    EXPECT_FALSE(f.Key(EditKey::Backspace, false));  // nothing left
}

TEST(EditText, UpAndDownKeepTheCaretNearestItsXAndPagesMoveByAView) {
    FixedFont font;  // 10 pixels a character and a line
    EditText f = InputField(104, 24);  // two lines in view
    f.SetMeasurer(&font);
    f.multiline = true;
    f.SetText("abcdef\rxy\rlonger line");
    f.SetSelection(4, 4);
    // Index map: "abcdef" is 0 to 5, its break is 6, "xy" is 7 and 8, its break is 9, and "longer
    // line" is 10 to 20 with the end at 21. Caret 4 is at x 40, and Down clamps to the end of "xy"
    // (9, x 20). Down again keeps x 20 on the third line, giving 12, and scroll becomes 2 because
    // only two lines fit. PageUp from 21 (x 110) rises two lines to "abcdef", which ends at 6.
    const struct {
        EditKey key;
        size_t caret;
        int scroll;
    } steps[] = {
        {EditKey::Down, 9, 1},      // "xy" is shorter: its end
        {EditKey::Down, 12, 2},     // under the end of "xy"; the view follows
        {EditKey::Up, 9, 2},
        {EditKey::Up, 2, 1},
        {EditKey::Up, 0, 1},        // above the first line: the start of the text
        {EditKey::PageDown, 10, 2},  // two lines down
        {EditKey::Down, 21, 2},     // below the last line: the end
        {EditKey::PageUp, 6, 1},     // from the end of the longest line
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(f.Key(step.key, false));
        // The key code goes into the failure message so a failing row names its step.
        EXPECT_EQ(f.Caret(), step.caret) << static_cast<int>(step.key);
        EXPECT_EQ(f.Scroll(), step.scroll) << static_cast<int>(step.key);
    }
    // The anchor stays at 6 while the caret drops to x 60 on "xy", clamped to its end at 9.
    EXPECT_TRUE(f.Key(EditKey::Down, true));  // shift extends the selection across lines
    EXPECT_EQ(f.SelectionBegin(), 6u);
    EXPECT_EQ(f.SelectionEnd(), 9u);
}

TEST(EditText, DoubleClickSelectsAWordARunOfSpacesOrOneCharacter) {
    EditText f = InputField();
    f.SetText("hello, big  world");
    const struct {
        size_t at, begin, end;
    } cases[] = {{2, 0, 5}, {5, 5, 6}, {11, 10, 12}, {8, 7, 10}, {100, 12, 17}};
    for (const auto& c : cases) {
        f.SelectWordAt(c.at);
        EXPECT_EQ(f.SelectionBegin(), c.begin) << c.at;
        EXPECT_EQ(f.SelectionEnd(), c.end) << c.at;
    }
}

TEST(EditText, FormatsOfRangesAndNewText) {
    EditText f = InputField();
    f.SetText("abc");
    TextFormat red;
    red.color = 0xFF0000;
    f.SetFormat(1, 2, red);
    EXPECT_EQ(f.GetFormat(1, 2).color, 0xFF0000u);
    // The range 0 to 3 mixes red and unset colours, so colour comes back unset while the uniform
    // font is reported.
    EXPECT_FALSE(f.GetFormat(0, 3).color.has_value());
    EXPECT_EQ(f.GetFormat(0, 3).font, "Times New Roman");
    f.SetSelection(2, 2);
    // The caret at 2 follows the red 'b', so the inserted 'x' is red too.
    f.Type(U'x');  // typed text takes the format before the caret
    EXPECT_EQ(f.GetFormat(2, 3).color, 0xFF0000u);
    f.SetText("new");  // set text takes the new-text format
    EXPECT_EQ(f.GetFormat(0, 3).color, 0u);
}

TEST(EditText, ScrollingAndAutoSize) {
    FixedFont font;
    EditText f = InputField(104, 24);  // two 10-pixel lines fit
    f.SetMeasurer(&font);
    f.multiline = true;
    f.SetText("1\r2\r3\r4\r5");
    EXPECT_EQ(f.MaxScroll(), 4);
    EXPECT_EQ(f.BottomScroll(), 2);
    f.SetScroll(10);
    EXPECT_EQ(f.Scroll(), 4);
    EXPECT_EQ(f.BottomScroll(), 5);
    f.SetScroll(-3);
    EXPECT_EQ(f.Scroll(), 1);

    EditText a = InputField(100, 20);
    a.SetMeasurer(&font);
    a.SetText("abc");
    a.autoSize = AutoSize::Right;
    const RectTwips box = a.Box();
    // "abc" is 30 pixels plus 4 of gutter, so 34 pixels wide. Right anchoring keeps xMax at the
    // placed 100 pixels (2000 twips), and one line gives 10 + 4 = 14 pixels of height.
    EXPECT_EQ(box.xMax, 2000);                // the right edge stays
    EXPECT_EQ(box.xMax - box.xMin, 34 * 20);  // text and gutters
    EXPECT_EQ(box.yMax - box.yMin, 14 * 20);
}

TEST(EditText, TheSelectionLastsUntilTheFocusLeaves) {
    EditText f = InputField();
    f.SetText("abcd");
    EXPECT_FALSE(f.HasSelection());
    f.SetFocused(true);
    EXPECT_FALSE(f.HasSelection());  // the focus alone makes none
    f.SetSelection(1, 3);
    EXPECT_TRUE(f.HasSelection());
    // Losing the focus clears HasSelection but keeps the positions, so ReplaceSelection still
    // replaces [1, 3).
    f.SetFocused(false);
    EXPECT_FALSE(f.HasSelection());
    f.ReplaceSelection("-");  // replaceSel still works where the selection was
    EXPECT_EQ(f.Text(), "a-d");
}

TEST(EditText, ScrollPositionsClampAsWrappedIndices) {
    FixedFont font;
    EditText lines = InputField(104, 24);  // five lines, two in view: scroll 1 to 4
    lines.SetMeasurer(&font);
    lines.multiline = true;
    lines.SetText("1\r2\r3\r4\r5");
    // Ten characters make 100 pixels against 50 pixels of view, so hscroll ranges from 0 to 50.
    EditText wide = InputField(54, 24);  // ten characters, 50 pixels in view: hscroll 0 to 50
    wide.SetMeasurer(&font);
    wide.SetText("0123456789");
    const struct {
        int32_t set;
        int scroll;
        double hscroll;
    } cases[] = {
        {3, 3, 3},
        {10, 4, 10},
        {100, 4, 50},
        {0, 1, 0},
        {-10, 1, 0},
        {INT32_MAX, 4, 50},
        {INT32_MIN, 4, 0},  // the line index before it wraps to the largest
        {INT32_MIN + 1, 1, 0},
    };
    for (const auto& c : cases) {
        lines.SetScroll(c.set);
        wide.SetHScroll(c.set);
        EXPECT_EQ(lines.Scroll(), c.scroll) << c.set;
        EXPECT_EQ(wide.HScroll(), c.hscroll) << c.set;
    }
}

TEST(EditText, AutoSizeAnchorsTheBoxAndKeepsRoomForLeading) {
    // A 100 x 20 pixel box; characters 10 wide, lines 10 high.
    const struct {
        const char* name;
        AutoSize mode;
        const char* text;
        double leading;
        int32_t shift, width, height;  // twips
    } kCases[] = {
        {"left keeps the left edge", AutoSize::Left, "abc", 0, 0, 680, 280},
        {"right keeps the right edge", AutoSize::Right, "abc", 0, 1320, 680, 280},
        {"center keeps the middle", AutoSize::Center, "abc", 0, 660, 680, 280},
        {"an empty field shrinks to its gutters", AutoSize::Right, "", 0, 1920, 80, 80},
        {"the last line's leading stays in the box", AutoSize::Left, "a\rb", 3, 0, 280, 600},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The font is declared before the field, so the field, which holds a raw pointer to it, is
        // destroyed first in each iteration.
        FixedFont font;
        EditText f = InputField(100, 20);
        f.SetMeasurer(&font);
        f.multiline = true;
        TextFormat leading;
        leading.leading = c.leading;
        // SetNewTextFormat merges, so only the leading changes; SetText then applies it to the
        // whole text.
        f.SetNewTextFormat(leading);
        f.SetText(c.text);
        f.autoSize = c.mode;
        const RectTwips box = f.Box();
        EXPECT_EQ(f.AutoSizeShift(), c.shift);
        EXPECT_EQ(box.xMax - box.xMin, c.width);
        EXPECT_EQ(box.yMax - box.yMin, c.height);
    }
}

TEST(EditText, HtmlFieldsKeepFormatsAndPlainOnesTakeMarkupAsText) {
    EditText f = InputField();
    f.html = true;
    f.SetHtmlText("<b>bold</b>");
    EXPECT_EQ(f.Text(), "bold");
    EXPECT_EQ(f.GetFormat(0, 4).bold, true);
    // With html off, SetHtmlText stores the markup as literal characters, and HtmlText hands it
    // back unchanged.
    f.html = false;
    f.SetHtmlText("<b>x</b>");
    EXPECT_EQ(f.Text(), "<b>x</b>");
    EXPECT_EQ(f.HtmlText(), "<b>x</b>");
}

}  // namespace
}  // namespace velmora::text
