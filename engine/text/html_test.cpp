/*
 * Checks the HTML reader and writer of text fields against tables of cases. Each input is parsed
 * from the same Arial 12 base, and its plain text and written htmlText are compared with the
 * expected ones. The written form is then parsed again to show that it writes back unchanged.
 * Further tables cover white space between tags, the options chosen for each SWF version, and the
 * format reported over a span of characters.
 */
#include "engine/text/html.h"

#include <gtest/gtest.h>

#include "common/text.h"

namespace velmora::text {
namespace {

// This is the base every case parses and writes against. kFont below spells out exactly these
// attributes, so a change here must be matched there.
TextFormat Base() {
    TextFormat f = DefaultTextFormat();
    f.font = "Arial";
    f.size = 12;
    return f;
}

// This is the opening tag the writer gives each paragraph for Base(), with all five attributes
// even when they are at their defaults. A nested FONT then names only what differs: in the
// size="+2" case, 12 plus 2 is written as SIZE="14".
const std::string kFont = R"(<FONT FACE="Arial" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0">)";
const std::string kP = R"(<P ALIGN="LEFT">)" + kFont;
const std::string kEnd = "</FONT></P>";

struct HtmlCase {
    const char* name;
    std::string html;
    bool multiline;
    std::string text;      // what the text reads as (UTF-8, '\r' between paragraphs)
    std::string written;   // htmlText written back
};

TEST(Html, ParseAndWriteTable) {
    const HtmlCase cases[] = {
        {"plain", "abc", true, "abc", kP + "abc" + kEnd},
        {"bold italic underline nest in a fixed order", "<u><i><b>x</b></i></u>", true, "x",
         kP + "<B><I><U>x</U></I></B>" + kEnd},
        {"entities", "&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&bogus;", true, "&<>\"'AB&bogus;",
         kP + "&amp;&lt;&gt;&quot;&apos;AB&amp;bogus;" + kEnd},
        {"br and newline break paragraphs", "a<br>b\nc", true, "a\rb\rc", kP + "a" + kEnd + kP + "b" + kEnd + kP + "c" + kEnd},
        {"br breaks only when multiline, a newline always", "a<br>b\nc", false, "ab\rc", kP + "ab" + kEnd + kP + "c" + kEnd},
        {"no text, no paragraph", "<b></b>", true, "", ""},
        {"an empty paragraph", "<p></p>", true, "\r", kP + kEnd},
        {"closing p breaks only when multiline", "<p>a</p>b", false, "ab", kP + "ab" + kEnd},
        {"closing p breaks when multiline", "<p>a</p>b", true, "a\rb", kP + "a" + kEnd + kP + "b" + kEnd},
        {"paragraph align", "<p align=\"center\">a</p>", false, "a", R"(<P ALIGN="CENTER">)" + kFont + "a" + kEnd},
        {"a font change nests with only what differs", "a<font color=\"#ff0000\" size=\"+2\">b</font>", true, "ab",
         kP + "a<FONT SIZE=\"14\" COLOR=\"#FF0000\">b</FONT>" + kEnd},
        {"links", "<a href=\"http://x/\" target=\"_blank\">go</a>", true, "go",
         kP + "<A HREF=\"http://x/\" TARGET=\"_blank\">go</A>" + kEnd},
        {"bullets", "<li>item</li>", false, "item", "<LI>" + kFont + "item</FONT></LI>"},
        {"textformat shows what is set", "<textformat leftmargin=\"3\" leading=\"2\">a</textformat>", false, "a",
         "<TEXTFORMAT LEFTMARGIN=\"3\" LEADING=\"2\">" + kP + "a" + kEnd + "</TEXTFORMAT>"},
        {"unknown tags keep their text, comments go", "<blink>a</blink><!-- x -->b", true, "ab", kP + "ab" + kEnd},
        {"an unfinished tag ends the text", "ab<font", true, "ab", kP + "ab" + kEnd},
        {"Chinese text", "<b>中文</b>", true, "中文", kP + "<B>中文</B>" + kEnd},
    };
    for (const HtmlCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The braces fill multiline and condenseWhite in that order, and dropBlankText keeps its
        // default of false.
        FormattedText t = ParseHtml(c.html, Base(), {c.multiline, false});
        EXPECT_EQ(Utf16ToUtf8(t.Text()), c.text);
        EXPECT_EQ(WriteHtml(t, Base()), c.written);
        // What is written reads back as the same text and formats.
        FormattedText again = ParseHtml(c.written, Base(), {true, false});
        // The written form is reparsed with multiline on, because it separates paragraphs with
        // </P> and those breaks must survive the second read.
        EXPECT_EQ(WriteHtml(again, Base()), c.written);
    }
}

TEST(Html, WhiteSpaceBetweenTags) {
    const struct {
        const char* name;
        const char* html;
        // The options are listed as multiline, condenseWhite, dropBlankText. In the second case
        // the blank nodes around the tags are dropped and " a " and " b " keep one space each,
        // which leaves two spaces in the middle.
        HtmlOptions options;
        const char* text;
    } kCases[] = {
        {"condenseWhite collapses runs and drops line breaks", "  a \n\t b  <br> c", {true, true, true}, " a b \r c"},
        {"each text node collapses on its own", " <b> a </b> <i> b </i> ", {true, true, true}, " a  b "},
        {"blank nodes can be left out", "\n<p> </p> <b>x</b>\n", {true, false, true}, "\rx"},
        {"or kept", "\n<p> </p>", {true, false, false}, "\r \r"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf16ToUtf8(ParseHtml(c.html, Base(), c.options).Text()), c.text);
    }
}

TEST(Html, MoviesBeforeSwf7BreakLinesInAnyFieldAndDropBlankText) {
    const struct {
        int version;
        bool multiline, condenseWhite;
        // breaks and drops are the expected multiline and dropBlankText of the result, and
        // condenseWhite is checked to pass through unchanged. In the two SWF 8 rows, blank text is
        // dropped only when condenseWhite is on.
        bool breaks, drops;
    } kCases[] = {
        {6, false, false, true, true},
        {7, false, false, false, false},
        {8, true, false, true, false},
        {8, false, true, false, true},
    };
    for (const auto& c : kCases) {
        const HtmlOptions o = FieldHtmlOptions(c.version, c.multiline, c.condenseWhite);
        EXPECT_EQ(o.multiline, c.breaks) << c.version;
        EXPECT_EQ(o.dropBlankText, c.drops) << c.version;
        EXPECT_EQ(o.condenseWhite, c.condenseWhite) << c.version;
    }
}

// FormatOf over a range reports an attribute only where every character agrees. Here 'a' keeps the
// base's bold false and 'b' is bold, so the two-character span leaves bold unset.
TEST(Html, FormatsOfSpans) {
    FormattedText t = ParseHtml("a<b>b</b>", Base(), {true, false});
    EXPECT_EQ(t.FormatOf(0, 1).bold, false);
    EXPECT_EQ(t.FormatOf(1, 2).bold, true);
    EXPECT_FALSE(t.FormatOf(0, 2).bold.has_value());  // the span disagrees
    EXPECT_EQ(t.FormatOf(0, 2).font, "Arial");        // but shares the face
}

}  // namespace
}  // namespace velmora::text
