// Text in movies made with swfgen: variables bound to fields across frames, typing into
// and selecting in an input field through the player's input calls, fields measured with
// embedded fonts, text measured for TextFormat, and the static text a TextSnapshot reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/avm1/test_support.h"
#include "engine/movie/movie_clip.h"
#include "engine/script/scripted_player.h"
#include "tools/swfgen/movie_builder.h"
#include "tools/swfgen/text_writer.h"

namespace velmora::script {
namespace {

using avm1::Op;
using avm1::test::Asm;
using avm1::test::P;

// An input field (character 1, named "field", box 0,0-200x40 px at the origin) bound to
// `variable`, with `scripts[i]` on frame i + 1.
std::vector<uint8_t> FieldMovie(const std::string& variable, const std::vector<Asm>& scripts, int frames) {
    swfgen::MovieBuilder m(6, {0, 8000, 0, 6000}, 10);
    swf::EditTextDef def;
    def.bounds = {0, 4000, 0, 800};
    def.variableName = variable;
    def.initialText = "start";
    def.maxLength = 8;
    m.DefineEditText(1, def);
    swf::PlaceObject place = swfgen::Placement(1, 1);
    place.name = "field";
    m.Place(place);
    for (int frame = 0; frame < frames; ++frame) {
        if (frame < static_cast<int>(scripts.size())) m.DoAction(scripts[static_cast<size_t>(frame)].Bytes());
        m.ShowFrame();
    }
    return m.Build();
}

Asm& TraceVariable(Asm& a, const std::string& name) { return a.Push({P(name)}).Do(Op::GetVariable).Do(Op::Trace); }

Asm& SetVariable(Asm& a, const std::string& name, const std::string& value) {
    return a.Push({P(name), P(value)}).Do(Op::SetVariable);
}

Asm& TraceFieldText(Asm& a) {
    return a.Push({P("field")}).Do(Op::GetVariable).Push({P("text")}).Do(Op::GetMember).Do(Op::Trace);
}

class TextFieldMovie : public ::testing::Test {
protected:
    void Load(const std::vector<uint8_t>& bytes) {
        movie::PlayerCallbacks callbacks;
        callbacks.trace = [this](std::string_view line) { lines.emplace_back(line); };
        scripted.SetCallbacks(callbacks);
        Player().Load(bytes);
    }
    movie::Player& Player() { return scripted.GetPlayer(); }
    ScriptedPlayer scripted;
    std::vector<std::string> lines;
};

TEST_F(TextFieldMovie, BoundVariableAndFieldFollowEachOtherAcrossFrames) {
    Asm frame1, frame2, frame3;
    TraceVariable(frame1, "value");  // the field's initial text fills the unset variable
    SetVariable(frame1, "value", "from script");
    TraceFieldText(frame2);  // shown after the frame
    frame3.Push({P("field")}).Do(Op::GetVariable).Push({P("text"), P("typed")}).Do(Op::SetMember);
    TraceVariable(frame3, "value");  // setting the text sets the variable at once
    Load(FieldMovie("value", {frame1, frame2, frame3}, 3));  // frame 1 runs at the load
    Player().RunFrame();
    Player().RunFrame();
    EXPECT_EQ(lines, (std::vector<std::string>{"start", "from script", "typed"}));
}

TEST_F(TextFieldMovie, ADeletedVariableStaysDeletedUntilTheFieldGivesItText) {
    Asm frame1, frame2;
    frame1.Push({P("value")}).Do(Op::Delete2).Do(Op::Pop);
    TraceVariable(frame1, "value");
    TraceFieldText(frame2);  // the field kept its text and did not bring the variable back
    TraceVariable(frame2, "value");
    frame2.Push({P("field")}).Do(Op::GetVariable).Push({P("text"), P("typed")}).Do(Op::SetMember);
    TraceVariable(frame2, "value");
    Load(FieldMovie("value", {frame1, frame2}, 2));
    Player().RunFrame();
    EXPECT_EQ(lines, (std::vector<std::string>{"undefined", "start", "undefined", "typed"}));
}

TEST_F(TextFieldMovie, PathsNameTheVariableOfAnotherTimeline) {
    Asm frame1, frame2;
    // _root.holder = new Object(); the field shows holder.inner through a dot path.
    frame1.Push({P("holder"), 0, P("Object")}).Do(Op::NewObject).Do(Op::SetVariable);
    frame1.Push({P("holder")}).Do(Op::GetVariable).Push({P("inner"), P("deep")}).Do(Op::SetMember);
    TraceFieldText(frame2);
    Load(FieldMovie("holder.inner", {frame1, frame2}, 2));
    Player().RunFrame();
    EXPECT_EQ(lines, (std::vector<std::string>{"deep"}));
}

TEST_F(TextFieldMovie, TypingIntoTheFocusedFieldEditsItAndItsVariable) {
    Asm frame1, frame2;
    // field.onChanged = function () { trace(value); }
    Asm body;
    TraceVariable(body, "value");
    frame1.Push({P("field")}).Do(Op::GetVariable).Push({P("onChanged")});
    frame1.Function("", {}, body).Do(Op::SetMember);
    Load(FieldMovie("value", {frame1}, 2));
    raster::Surface surface(400, 300);
    Player().Render(surface);  // input coordinates are those of the last picture
    ASSERT_EQ(Player().Focus(), 0u);
    Player().MouseDown(195, 5);  // right of the text: the caret goes to the end
    Player().MouseUp(195, 5);
    ASSERT_NE(Player().Focus(), 0u);
    Player().TypeChar(U'中');
    Player().KeyDown(8);  // backspace
    Player().KeyUp(8);
    Player().KeyDown(36);  // home
    Player().KeyUp(36);
    Player().TypeChar(U'>');
    for (char32_t c : std::u32string(U"abcdef")) Player().TypeChar(c);  // up to maxChars (8)
    EXPECT_EQ(lines, (std::vector<std::string>{"start中", "start", ">start", ">astart", ">abstart"}));
}

TEST_F(TextFieldMovie, EmbeddedGlyphsAdvanceByWholeTwips) {
    swfgen::MovieBuilder m(8, {0, 8000, 0, 6000}, 10);
    text::Font font = swfgen::BlockFont(U"a", text::kEmSquareFont3);
    font.SetLayout(10240, 10240, 0);  // 10 pixels up and down at 20 pixels
    font.SetGlyphMetrics({16380}, {});  // 319.92 twips at 20 pixels
    m.DefineFont(1, font, swf::kTagDefineFont3);
    swf::EditTextDef def;
    def.bounds = {0, 400, 0, 400};
    def.fontId = 1;
    def.fontHeight = 400;
    def.useOutlines = def.autoSize = def.readOnly = true;
    def.initialText = "aa";
    m.DefineEditText(2, def);
    swf::PlaceObject place = swfgen::Placement(2, 1);
    place.name = "field";
    m.Place(place);
    Asm script;
    for (const char* property : {"textWidth", "_width", "_height"})
        script.Push({P("field")}).Do(Op::GetVariable).Push({P(property)}).Do(Op::GetMember).Do(Op::Trace);
    m.DoAction(script.Bytes());
    m.ShowFrame();
    Load(m.Build());
    // Two advances of 319 twips, then the gutters.
    EXPECT_EQ(lines, (std::vector<std::string>{"31", "35.9", "24"}));
}

// Traces `object.method(args...)`; arguments in their order.
Asm& TraceCall(Asm& a, const std::string& object, const std::string& method, std::vector<P> args) {
    std::vector<P> pushed(args.rbegin(), args.rend());
    pushed.push_back(static_cast<int>(args.size()));
    pushed.push_back(P(object));
    for (const P& p : pushed) a.Push({p});
    return a.Do(Op::GetVariable).Push({P(method)}).Do(Op::CallMethod).Do(Op::Trace);
}

TEST_F(TextFieldMovie, SelectionIndicesFollowAPressAndDragInTheField) {
    Asm frame2;
    TraceCall(frame2, "Selection", "getBeginIndex", {});
    TraceCall(frame2, "Selection", "getEndIndex", {});
    TraceCall(frame2, "Selection", "getCaretIndex", {});
    Load(FieldMovie("value", {Asm(), frame2}, 2));
    raster::Surface surface(400, 300);
    Player().Render(surface);
    Player().MouseDown(195, 5);  // right of the text: its end
    Player().MouseMove(0, 5);    // dragged back before its start
    Player().MouseUp(0, 5);
    Player().Advance(1000.0 / 10);
    EXPECT_EQ(lines, (std::vector<std::string>{"0", "5", "0"}));
}

TEST_F(TextFieldMovie, TextExtentMeasuresTheTextAndTheFieldAroundIt) {
    Asm frame1;
    frame1.Push({"f", 0, "TextFormat"}).Do(Op::NewObject).Do(Op::SetVariable);
    // e = f.getTextExtent("AB"); w = f.getTextExtent("AB", 30)
    frame1.Push({"e", "AB", 1, "f"}).Do(Op::GetVariable).Push({"getTextExtent"}).Do(Op::CallMethod);
    frame1.Do(Op::SetVariable);
    frame1.Push({"w", 30, "AB", 2, "f"}).Do(Op::GetVariable).Push({"getTextExtent"}).Do(Op::CallMethod);
    frame1.Do(Op::SetVariable);
    // The field is the text with its gutters; a width given is the field's own.
    auto traceDifference = [&](const char* a, const char* b) {
        frame1.Push({"e"}).Do(Op::GetVariable).Push({a}).Do(Op::GetMember);
        frame1.Push({"e"}).Do(Op::GetVariable).Push({b}).Do(Op::GetMember);
        frame1.Do(Op::Subtract).Do(Op::Trace);
    };
    traceDifference("textFieldWidth", "width");
    traceDifference("textFieldHeight", "height");
    frame1.Push({"w"}).Do(Op::GetVariable).Push({"textFieldWidth"}).Do(Op::GetMember).Do(Op::Trace);
    Load(FieldMovie("value", {frame1}, 1));
    EXPECT_EQ(lines, (std::vector<std::string>{"4", "4", "30"}));
}

TEST_F(TextFieldMovie, TextSnapshotReadsSearchesAndSelectsTheClipsStaticText) {
    swfgen::MovieBuilder m(6, {0, 8000, 0, 6000}, 10);
    const text::Font font = swfgen::BlockFont(U"ABCDEFGHIJK", text::kEmSquare);
    m.DefineFont(1, font, swf::kTagDefineFont2);
    text::StaticText t;
    t.bounds = {0, 4000, -400, 1000};
    t.records.push_back({1, {0, 0, 0, 255}, 400, 0, 0, text::LayoutGlyphs(font, 400, U"ABCDEF", false)});
    t.records.push_back({1, {0, 0, 0, 255}, 400, 0, 800, text::LayoutGlyphs(font, 400, U"GHIJK", false)});
    m.DefineText(2, t);
    m.Place(2, 1, {1, 0, 0, 1, 400, 1000});  // at (20, 50) pixels
    Asm frame1;
    frame1.Push({"ts", 0, "this"}).Do(Op::GetVariable).Push({"getTextSnapshot"}).Do(Op::CallMethod);
    frame1.Do(Op::SetVariable);
    TraceCall(frame1, "ts", "getCount", {});
    TraceCall(frame1, "ts", "getText", {0, 100, true});
    TraceCall(frame1, "ts", "getText", {3, 8});
    TraceCall(frame1, "ts", "findText", {0, "def", false});
    TraceCall(frame1, "ts", "findText", {0, "def", true});
    TraceCall(frame1, "ts", "setSelected", {2, 4, true});
    TraceCall(frame1, "ts", "getSelectedText", {false});
    TraceCall(frame1, "ts", "getSelected", {4, 6});
    TraceCall(frame1, "ts", "hitTestTextNearPos", {21, 90, 3});  // the pen of the G
    TraceCall(frame1, "ts", "hitTestTextNearPos", {300, 300, 3});
    m.DoAction(frame1.Bytes());
    m.ShowFrame();
    Load(m.Build());
    EXPECT_EQ(lines, (std::vector<std::string>{"11", "ABCDEF\nGHIJK", "DEFGH", "3", "-1", "undefined", "CD",
                                               "false", "6", "-1"}));
}

}  // namespace
}  // namespace velmora::script
