// Edit text as the player draws it: glyphs cut at the field's box, and the selection a
// press and drag (or a double click) makes, shown inverted while the field has focus.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/movie/player.h"
#include "tools/swfgen/movie_builder.h"
#include "tools/swfgen/text_writer.h"

namespace velmora::movie {
namespace {

constexpr RectTwips kStage = {0, 4000, 0, 3000};  // 200 x 150 pixels
constexpr double kFontPx = 20;

// Dark pixels in [x0, x1) x [y0, y1).
bool Dark(const raster::Surface& s, int x, int y) { return (s.Row(y)[x] & 0xFF) < 128; }

int Inked(const raster::Surface& s, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += Dark(s, x, y);
    return n;
}

// Pixels of [x0, x1) x [y0, y1) dark in one surface and light in the other.
int Flipped(const raster::Surface& a, const raster::Surface& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += Dark(a, x, y) != Dark(b, x, y);
    return n;
}

const text::Font& TestFont() {
    static const text::Font font = swfgen::BlockFont(U"ABCD \u2022", text::kEmSquare);
    return font;
}

// Pixels from the start of the text to the end of character `count`.
double TextX(std::u32string_view text, size_t count) {
    double x = 0;
    for (size_t i = 0; i < count; ++i)
        x += TestFont().Advance(*TestFont().GlyphIndex(text[i])) * kFontPx / text::kEmSquare;
    return x;
}

struct Field {
    std::string text;
    double x, y, width, height;  // pixels
    bool html = false;
};

std::vector<uint8_t> FieldsMovie(const std::vector<Field>& fields) {
    swfgen::MovieBuilder m(8, kStage, 12);
    m.DefineFont(1, TestFont(), swf::kTagDefineFont2);
    uint16_t id = 2;
    for (const Field& f : fields) {
        swf::EditTextDef def;
        def.bounds = {0, static_cast<int32_t>(f.width * 20), 0, static_cast<int32_t>(f.height * 20)};
        def.fontId = 1;
        def.fontHeight = static_cast<uint16_t>(kFontPx * 20);
        def.useOutlines = true;
        def.textColor = Rgba{0, 0, 0, 255};
        def.initialText = f.text;
        def.html = f.html;
        m.DefineEditText(id, def);
        m.Place(id, id, {1, 0, 0, 1, f.x * 20, f.y * 20});
        ++id;
    }
    m.ShowFrame();
    return m.Build();
}

TEST(TextFieldRender, GlyphsReachingPastTheBoxAreCutAtItsEdges) {
    // The same text in a small box and, lower down, in one large enough for it.
    Player player;
    player.Load(FieldsMovie({{"ABCDABCDABCD", 20, 10, 60, 12}, {"ABCDABCDABCD", 20, 80, 170, 40}}));
    raster::Surface surface(200, 150);
    player.Render(surface);
    // Beside and under the small box nothing is drawn...
    EXPECT_GT(Inked(surface, 20, 10, 80, 22), 100);
    EXPECT_EQ(Inked(surface, 81, 0, 200, 60), 0);
    EXPECT_EQ(Inked(surface, 0, 23, 200, 60), 0);
    // ...where the text in the large box does draw.
    EXPECT_GT(Inked(surface, 81, 70, 200, 130), 100);
    EXPECT_GT(Inked(surface, 20, 93, 80, 130), 0);
}

TEST(TextFieldRender, AListItemDrawsItsBulletInTheRoomBeforeItsText) {
    Player player;
    player.Load(FieldsMovie({{"<li>AB</li>", 20, 10, 170, 40, true}, {"<p>AB</p>", 20, 80, 170, 40, true}}));
    raster::Surface surface(200, 150);
    player.Render(surface);
    const int bullet = 20 + 2 + 18, text = 20 + 2 + 35;
    const int bulletEnd = bullet + static_cast<int>(std::ceil(TextX(U"\u2022", 1)));
    EXPECT_EQ(Inked(surface, 0, 0, bullet, 60), 0);
    EXPECT_GT(Inked(surface, bullet, 10, bulletEnd, 40), 50);
    EXPECT_EQ(Inked(surface, bulletEnd, 0, text, 60), 0);
    EXPECT_GT(Inked(surface, text, 10, text + static_cast<int>(TextX(U"AB", 2)), 40), 100);
    // A plain paragraph starts at the gutter and draws no bullet.
    EXPECT_GT(Inked(surface, 22, 80, 22 + static_cast<int>(TextX(U"AB", 2)), 110), 100);
}

TEST(TextFieldRender, PressAndDragSelectsAndTheSelectionShowsInvertedWhileFocused) {
    const std::u32string text = U"ABCD ABCD";
    Player player;
    player.Load(FieldsMovie({{"ABCD ABCD", 10, 10, 180, 30}}));
    raster::Surface surface(200, 150);
    player.Render(surface);
    const int left = 10 + 2;  // the gutter
    const int wordEnd = left + static_cast<int>(TextX(text, 4));
    const raster::Surface unselected = surface;

    // Press before the first character, drag to the middle of the space.
    const double y = 20;
    player.MouseDown(left + 1, y);
    player.MouseMove(left + TextX(text, 4) + TextX(U" ", 1) * 0.3, y);
    player.MouseUp(left + TextX(text, 4) + TextX(U" ", 1) * 0.3, y);
    const text::EditText* field = player.FindInstance(player.Focus())->editText.get();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->SelectionBegin(), 0u);
    EXPECT_EQ(field->SelectionEnd(), 4u);
    player.Render(surface);
    // The first word turns light on dark (its glyphs' rows, the edges of its box aside);
    // the rest stays as it was.
    const int word = (wordEnd - left - 2) * 12;
    EXPECT_GT(Flipped(surface, unselected, left + 1, 13, wordEnd - 1, 25), word * 9 / 10);
    EXPECT_EQ(Flipped(surface, unselected, wordEnd + 1, 0, 200, 150), 0);

    // Dragging back over the start keeps the press as the anchor.
    player.MouseDown(left + TextX(text, 7), y);
    player.MouseMove(left + TextX(text, 6) - 1, y);
    player.MouseMove(left + 1, y);
    player.MouseUp(left + 1, y);
    EXPECT_EQ(field->SelectionBegin(), 0u);
    EXPECT_EQ(field->SelectionEnd(), 7u);
    EXPECT_EQ(field->Caret(), 0u);

    // A double click selects the word under it.
    player.MouseDown(left + TextX(text, 6), y, true);
    player.MouseUp(left + TextX(text, 6), y);
    EXPECT_EQ(field->SelectionBegin(), 5u);
    EXPECT_EQ(field->SelectionEnd(), 9u);

    // Without the focus the field shows no selection.
    player.SetFocus(0);
    player.Render(surface);
    EXPECT_EQ(Flipped(surface, unselected, 0, 0, 200, 150), 0);
}

}  // namespace
}  // namespace velmora::movie
