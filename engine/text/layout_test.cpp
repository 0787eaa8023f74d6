/*
 * Tests line layout with a measurer whose characters are all as wide as the font size, so every
 * expected position is plain arithmetic. A table of cases checks line breaks, line starts, text
 * width and text height. Further tests cover where bullets go, the width autoSize needs, mixed
 * sizes with letter spacing, and how many lines a box of a given height shows.
 */
#include "engine/text/layout.h"

#include <gtest/gtest.h>

#include "common/text.h"

namespace velmora::text {
namespace {

// Every character 10 pixels wide at size 10 (scaling with the size); ascent 8, descent 2.
class FixedFont : public TextMeasurer {
public:
    // The character and the embedded flag are ignored, and an unset size falls back to 10.
    double Advance(char32_t, const TextFormat& f, bool) override { return f.size.value_or(10); }
    LineMetrics Metrics(const TextFormat& f, bool) override {
        // Metrics scale against size 10, so size 20 gives ascent 16 and descent 4. Leading stays 0
        // here, because LayOut fills it from the format.
        const double s = f.size.value_or(10) / 10;
        return {8 * s, 2 * s, 0};
    }
};

TextFormat Base() {
    TextFormat f = DefaultTextFormat();
    f.size = 10;
    return f;
}

struct LayoutCase {
    const char* name;
    const char16_t* text;
    double boxWidth;
    bool wordWrap;
    TextFormat paragraph;  // merged into the base
    std::vector<std::pair<size_t, size_t>> lines;  // [begin, end) of each line
    std::vector<double> x;  // left edge of each line
    // These are the expected Layout::textWidth and textHeight.
    double textWidth, textHeight;
};

TextFormat Align(TextAlign a) {
    TextFormat f;
    f.align = a;
    return f;
}

TextFormat Margins(double left, double right, double indent) {
    TextFormat f;
    f.leftMargin = left;
    f.rightMargin = right;
    f.indent = indent;
    return f;
}

TextFormat Bullet(TextAlign a = TextAlign::Left) {
    TextFormat f = Align(a);
    f.bullet = true;
    return f;
}

TextFormat Leading(double leading) {
    TextFormat f;
    f.leading = leading;
    return f;
}

// Worked example: right-aligned "abc" has 100 - 30 = 70 pixels of slack, so x = 2 + 70 = 72, and
// centred it starts at 2 + 35 = 37. With wrap, "aaaa bbbb cccc" fills 100 pixels at index 10, so
// the line ends after the space at 9. Aligned right, that line is measured without the space, 90
// wide, and starts at 12. With margins 10 and 20 and indent 30, the first line has 40 pixels and
// breaks after "aaaa " at x = 42; the second line, without the indent, starts at 12.
TEST(Layout, Table) {
    // Box 104 wide: 100 pixels inside the gutters, ten characters.
    // clang-format off
    const LayoutCase cases[] = {
        {"one line", u"abc", 104, false, {}, {{0, 3}}, {2}, 30, 10},
        {"no wrap runs past the box", u"aaaa bbbb cccc", 64, false, {}, {{0, 14}}, {2}, 140, 10},
        {"wrap at the last space", u"aaaa bbbb cccc", 104, true, {}, {{0, 10}, {10, 14}}, {2, 2}, 100, 20},
        {"a word wider than the box breaks inside", u"aaaaaaaaaaaaaa", 64, true, {}, {{0, 6}, {6, 12}, {12, 14}},
         {2, 2, 2}, 60, 30},
        {"paragraph break", u"ab\rcd", 104, false, {}, {{0, 2}, {3, 5}}, {2, 2}, 20, 20},
        {"trailing break opens an empty line of no height", u"ab\r", 104, false, {}, {{0, 2}, {3, 3}}, {2, 2}, 20,
         10},
        {"right", u"abc", 104, false, Align(TextAlign::Right), {{0, 3}}, {72}, 30, 10},
        {"center", u"abc", 104, false, Align(TextAlign::Center), {{0, 3}}, {37}, 30, 10},
        {"trailing spaces do not count for alignment", u"abc  ", 104, false, Align(TextAlign::Right), {{0, 5}},
         {72}, 30, 10},
        {"trailing spaces count on a left line", u"abc  ", 104, false, {}, {{0, 5}}, {2}, 50, 10},
        {"nor on a centred one", u"abc  ", 104, false, Align(TextAlign::Center), {{0, 5}}, {37}, 30, 10},
        {"the space a line wraps at counts on a left line", u"aaaa bbbb cccc ", 104, true, {}, {{0, 10}, {10, 15}},
         {2, 2}, 100, 20},
        {"but not on a right one", u"aaaa bbbb cccc", 104, true, Align(TextAlign::Right), {{0, 10}, {10, 14}},
         {12, 62}, 90, 20},
        {"an empty field has no text height", u"", 104, false, {}, {{0, 0}}, {2}, 0, 0},
        {"margins and first-line indent are not text width", u"aaaa bbbb", 104, true, Margins(10, 20, 30),
         {{0, 5}, {5, 9}}, {42, 12}, 80, 20},
        {"a list item starts 35 pixels in", u"aaaa bbbb cccc", 104, true, Bullet(), {{0, 5}, {5, 10}, {10, 14}},
         {37, 37, 37}, 50, 30},
        {"and is laid out from the left", u"abc", 104, false, Bullet(TextAlign::Right), {{0, 3}}, {37}, 30, 10},
        {"leading between lines, not after the last", u"ab\rcd", 104, false, Leading(5), {{0, 2}, {3, 5}},
         {2, 2}, 20, 25},
    };
    // clang-format on
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextFormat base = Base();
        // The paragraph format goes into both the base and the appended text, so LayOut sees it
        // through FormatAt as well as through base.
        base.Merge(c.paragraph);
        FormattedText text;
        text.Append(c.text, base);
        FixedFont font;
        // The options are, in order: box width, word wrap, password off and device fonts.
        Layout layout = LayOut(text, base, {c.boxWidth, c.wordWrap, false, false}, font);
        // A mismatch here ends the whole test, so later cases go unchecked and the loop below
        // never indexes past the result.
        ASSERT_EQ(layout.lines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(layout.lines[i].begin, c.lines[i].first) << i;
            EXPECT_EQ(layout.lines[i].end, c.lines[i].second) << i;
            EXPECT_DOUBLE_EQ(layout.lines[i].x, c.x[i]) << i;
        }
        EXPECT_DOUBLE_EQ(layout.textWidth, c.textWidth);
        EXPECT_DOUBLE_EQ(layout.textHeight, c.textHeight);
    }
}

TEST(Layout, BulletsSitOnTheFirstLineOfEachListItem) {
    FormattedText text;
    TextFormat item = Base(), indented = Base();
    item.Merge(Bullet());
    indented.Merge(Bullet());
    indented.Merge(Margins(10, 0, 5));
    text.Append(u"aaaa bbbb cccc\r", item);
    text.Append(u"\r", item);  // an empty item has no bullet
    text.Append(u"dd", indented);
    FixedFont font;
    Layout layout = LayOut(text, Base(), {104, true, false, false}, font);
    ASSERT_EQ(layout.lines.size(), 5u);
    const std::optional<double> bullets[] = {20, std::nullopt, std::nullopt, std::nullopt, 35};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(layout.lines[i].bulletX, bullets[i]) << i;
    EXPECT_DOUBLE_EQ(layout.lines[4].x, 52);  // gutter, margin, indent and the list's room
}

// The first line has 40 pixels after margins and indent, so it holds "abc " at x = 42. The second
// holds "de" at x = 12, so the text width runs from 12 to 82. The room autoSize needs is the first
// line's 40 plus 10, 20 and 30.
TEST(Layout, AutoSizeRoomKeepsMarginsAndIndent) {
    FormattedText text;
    TextFormat f = Base();
    f.Merge(Margins(10, 20, 30));
    text.Append(u"abc de", f);
    FixedFont font;
    Layout layout = LayOut(text, f, {104, true, false, false}, font);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(layout.textWidth, 70);     // from the second line's start to the first's end
    EXPECT_DOUBLE_EQ(layout.extentWidth, 100);  // the first line with margins and indent
}

// Each small character advances 10 plus 2 of spacing, and the size 20 one advances 20. Its ascent
// 16 and descent 4 make both the line and the text 20 high.
TEST(Layout, LetterSpacingAndMixedSizes) {
    FormattedText text;
    TextFormat small = Base(), big = Base();
    small.letterSpacing = 2;
    big.size = 20;
    text.Append(u"ab", small);
    text.Append(u"c", big);
    FixedFont font;
    Layout layout = LayOut(text, Base(), {200, false, false, false}, font);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(layout.textWidth, 2 * 12 + 20);
    EXPECT_DOUBLE_EQ(layout.lines[0].ascent, 16);  // the biggest character sets the line
    EXPECT_DOUBLE_EQ(layout.textHeight, 20);
}

// The text gives four lines, each 10 high. In a 24 pixel box two lines fill the room exactly; at
// 23 the second overflows by one pixel and is not counted. A 2 pixel box has no room, but one line
// is still reported.
TEST(Layout, VisibleLinesCountWholeLines) {
    FormattedText text;
    text.Append(u"a\rb\rc\rd", Base());
    FixedFont font;
    Layout layout = LayOut(text, Base(), {100, false, false, false}, font);
    EXPECT_EQ(VisibleLines(layout, 0, 24), 2u);  // 20 pixels inside the gutters
    EXPECT_EQ(VisibleLines(layout, 0, 23), 1u);
    EXPECT_EQ(VisibleLines(layout, 3, 24), 1u);
    EXPECT_EQ(VisibleLines(layout, 0, 2), 1u);  // at least one
}

}  // namespace
}  // namespace velmora::text
