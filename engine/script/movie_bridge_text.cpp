// Text fields seen from script: their properties, formats, text replacement, keyboard
// focus and selection, and variables bound to fields.
#include <cmath>
#include <optional>
#include <string>

#include "common/text.h"
#include "engine/movie/movie_clip.h"
#include "engine/movie/text_field_render.h"
#include "engine/raster/path.h"
#include "engine/script/movie_bridge.h"

namespace velmora::script {

using avm1::NamesEqual;
using text::AutoSize;
using text::EditText;

namespace {

constexpr const char* kAutoSizeNames[] = {"none", "left", "center", "right"};

// Numbers and booleans count as true when nonzero and not NaN, and strings when non-empty, so the
// string "0" is true. Null, undefined and every other kind are false.
bool Truthy(const HostValue& v) {
    switch (v.kind) {
    case HostValue::Kind::Number:
    case HostValue::Kind::Boolean: return v.number != 0 && !std::isnan(v.number);
    case HostValue::Kind::String: return !v.text.empty();
    default: return false;
    }
}

// Null reads as 0, and kinds not listed read as NaN. The setters below treat NaN as leaving the
// value as it was.
double NumberOf(const HostValue& v) {
    switch (v.kind) {
    case HostValue::Kind::Number:
    case HostValue::Kind::Boolean: return v.number;
    case HostValue::Kind::String: return avm1::StringToNumber(v.text, 7);
    case HostValue::Kind::Null: return 0;
    default: return std::nan("");
    }
}

// Gives the string form used for text-valued properties: booleans become "true" or "false", null
// becomes "null", and unlisted kinds become "undefined".
std::string TextOf(const HostValue& v) {
    switch (v.kind) {
    case HostValue::Kind::String: return v.text;
    case HostValue::Kind::Boolean: return v.number != 0 ? "true" : "false";
    case HostValue::Kind::Number: return avm1::NumberToString(v.number);
    case HostValue::Kind::Null: return "null";
    default: return "undefined";
    }
}

HostValue Number(double n) { return HostValue::Number(n); }
HostValue Bool(bool b) { return HostValue::Boolean(b); }

}  // namespace

// Null both when the clip no longer resolves and when the instance is not a text field. Every
// field method below starts here and does nothing for such clips.
text::EditText* MovieBridge::Field(ClipId clip) {
    movie::DisplayObject* o = Find(clip);
    return o ? o->editText.get() : nullptr;
}

// Yields kNoClip when the parent has no timeline or the depth has no display-list key. Otherwise
// it yields the new instance's serial.
ClipId MovieBridge::CreateTextField(ClipId parent, std::string_view name, int depth, const Bounds& box) {
    movie::MovieClip* t = Timeline(parent);
    auto listDepth = ListDepth(depth);
    if (!t || !listDepth) return kNoClip;
    // Pixels become whole twips rounded to nearest, and a non-finite size or position becomes 0,
    // so a NaN box edge places the field at the origin instead of failing.
    auto twips = [](double px) { return static_cast<int32_t>(std::lround(std::isfinite(px) ? px * kTwips : 0)); };
    // The box sits at the origin; the position is the instance's translation.
    RectTwips rect{0, twips(box.xMax - box.xMin), 0, twips(box.yMax - box.yMin)};
    // The rect is the box's size only. A box from x 10 to 110 makes a field 100 pixels wide whose
    // translation is 10 pixels.
    movie::DisplayObject* child = t->AttachTextField(*listDepth, name, rect);
    if (!child) return kNoClip;
    child->place.matrix.tx = twips(box.xMin);
    child->place.matrix.ty = twips(box.yMin);
    return child->serial;
}

// A false result means the clip is not a field or the name is not a field property. Names compare
// case-sensitively only when a VM is set and reports case sensitivity. maxChars of 0 reads as
// null, and a negative tabIndex reads as a default HostValue.
bool MovieBridge::GetNativeProperty(ClipId clip, std::string_view name, HostValue& out) {
    EditText* f = Field(clip);
    if (!f) return false;
    const bool cs = m_vm && m_vm->CaseSensitive();
    auto is = [&](std::string_view key) { return NamesEqual(name, key, cs); };
    if (is("text")) {
        // The bound variable is pulled first, so a script reading text sees the variable's current
        // value even before the next SyncTextFields.
        PullVariable(clip);
        out = HostValue::String(f->Text());
    } else if (is("htmlText")) {
        PullVariable(clip);
        out = HostValue::String(f->HtmlText());
    } else if (is("html")) out = Bool(f->html);
    else if (is("length")) out = Number(static_cast<double>(f->Length()));
    else if (is("textColor")) out = Number(f->NewTextFormat().color.value_or(0));
    else if (is("background")) out = Bool(f->background);
    else if (is("backgroundColor")) out = Number(f->backgroundColor);
    else if (is("border")) out = Bool(f->border);
    else if (is("borderColor")) out = Number(f->borderColor);
    else if (is("autoSize")) out = HostValue::String(kAutoSizeNames[static_cast<int>(f->autoSize)]);
    else if (is("wordWrap")) out = Bool(f->wordWrap);
    else if (is("multiline")) out = Bool(f->multiline);
    else if (is("type")) out = HostValue::String(f->editable ? "input" : "dynamic");
    else if (is("selectable")) out = Bool(f->selectable);
    else if (is("password")) out = Bool(f->password);
    else if (is("embedFonts")) out = Bool(f->embedFonts);
    else if (is("condenseWhite")) out = Bool(f->condenseWhite);
    else if (is("maxChars")) out = f->maxChars > 0 ? Number(f->maxChars) : HostValue::Null();
    else if (is("restrict")) out = f->restrict ? HostValue::String(*f->restrict) : HostValue::Null();
    else if (is("variable")) out = f->variable.empty() ? HostValue::Null() : HostValue::String(f->variable);
    else if (is("scroll")) out = Number(f->Scroll());
    else if (is("maxscroll")) out = Number(f->MaxScroll());
    else if (is("bottomScroll")) out = Number(f->BottomScroll());
    else if (is("hscroll")) out = Number(f->HScroll());
    else if (is("maxhscroll")) out = Number(f->MaxHScroll());
    else if (is("textWidth")) out = Number(std::trunc(f->TextWidth()));
    else if (is("textHeight")) out = Number(std::trunc(f->TextHeight()));
    else if (is("tabIndex")) out = f->tabIndex >= 0 ? Number(f->tabIndex) : HostValue{};
    else if (is("mouseWheelEnabled")) out = Bool(true);
    else if (is("antiAliasType")) out = HostValue::String(f->antiAliasType);
    else if (is("gridFitType")) out = HostValue::String(f->gridFitType);
    else if (is("sharpness")) out = Number(f->sharpness);
    else if (is("thickness")) out = Number(f->thickness);
    else return false;
    // Reached only for a recognised name, with out filled.
    return true;
}

// A true result means the name is a field property, even when the value was refused or the
// property is read-only. A false result sends the caller elsewhere, as in GetNativeProperty.
bool MovieBridge::SetNativeProperty(ClipId clip, std::string_view name, const HostValue& v) {
    EditText* f = Field(clip);
    if (!f) return false;
    const bool cs = m_vm && m_vm->CaseSensitive();
    auto is = [&](std::string_view key) { return NamesEqual(name, key, cs); };
    // Takes the number form of the value, so a string such as "255" works. A NaN result leaves the
    // colour untouched.
    auto color = [&](uint32_t& field) {
        const double n = NumberOf(v);
        if (!std::isnan(n)) field = text::ColorFromNumber(n);
    };
    if (is("text")) {
        // Each write to the text goes to the bound variable as well, so the variable never lags
        // behind what a script put in the field.
        f->SetText(TextOf(v));
        PushVariable(clip);
    } else if (is("htmlText")) {
        f->SetHtmlText(TextOf(v));
        PushVariable(clip);
    } else if (is("html")) f->html = Truthy(v);
    else if (is("textColor")) {
        const double n = NumberOf(v);
        // A NaN colour returns before the instance is marked changed, since nothing was set.
        if (std::isnan(n)) return true;
        text::TextFormat c;
        c.color = text::ColorFromNumber(n);
        // The colour is applied to the whole present text and to the format for text typed later,
        // so both match afterwards.
        f->SetFormat(0, f->Length(), c);
        f->SetNewTextFormat(c);
    } else if (is("background")) f->background = Truthy(v);
    else if (is("backgroundColor")) color(f->backgroundColor);
    else if (is("border")) f->border = Truthy(v);
    else if (is("borderColor")) color(f->borderColor);
    else if (is("autoSize")) {
        // A boolean true means left and false means none. A string is matched against
        // kAutoSizeNames after folding, and one that matches no name, such as "middle", gives
        // none.
        AutoSize a = AutoSize::None;
        if (v.kind == HostValue::Kind::Boolean) {
            a = v.number != 0 ? AutoSize::Left : AutoSize::None;
        } else {
            const std::string s = avm1::FoldCase(TextOf(v));
            for (int i = 0; i < 4; ++i)
                if (s == kAutoSizeNames[i]) a = static_cast<AutoSize>(i);
        }
        f->autoSize = a;
    } else if (is("wordWrap")) f->wordWrap = Truthy(v);
    else if (is("multiline")) f->multiline = Truthy(v);
    else if (is("type")) {
        const std::string s = avm1::FoldCase(TextOf(v));
        // Any other string leaves the field's editability as it was.
        if (s == "input" || s == "dynamic") f->editable = s == "input";
    } else if (is("selectable")) f->selectable = Truthy(v);
    else if (is("password")) f->password = Truthy(v);
    else if (is("embedFonts")) f->embedFonts = Truthy(v);
    else if (is("condenseWhite")) f->condenseWhite = Truthy(v);
    else if (is("maxChars")) {
        const double n = NumberOf(v);
        // Fractions truncate, so 3.7 becomes 3. Zero, negative or non-finite input stores 0, which
        // reads back as null.
        f->maxChars = std::isfinite(n) && n > 0 ? static_cast<int>(n) : 0;
    } else if (is("restrict")) {
        // Only null and undefined clear the restriction. Any other value is stored as text, so the
        // number 0 becomes "0".
        if (v.kind == HostValue::Kind::Null || v.kind == HostValue::Kind::Undefined) f->restrict.reset();
        else f->restrict = TextOf(v);
    } else if (is("variable")) {
        f->variable = v.kind == HostValue::Kind::Null || v.kind == HostValue::Kind::Undefined ? "" : TextOf(v);
        // Clearing the remembered value makes PullVariable treat this as a fresh binding. An unset
        // variable then takes the field's text.
        f->variableValue.reset();
        PullVariable(clip);
    } else if (is("scroll"))
        f->SetScroll(avm1::ToInt32(NumberOf(v)));
    else if (is("hscroll"))
        f->SetHScroll(avm1::ToInt32(NumberOf(v)));
    else if (is("tabIndex")) {
        const double n = NumberOf(v);
        // A negative or non-finite index stores -1, which GetNativeProperty reads back as
        // undefined.
        f->tabIndex = std::isfinite(n) && n >= 0 ? static_cast<int>(n) : -1;
    } else if (is("antiAliasType") || is("gridFitType")) {
        // Only the player's names are taken.
        const std::string s = TextOf(v);
        // The match is exact and case-sensitive, unlike the property name; an unknown value is
        // ignored.
        const bool known = is("antiAliasType") ? s == "normal" || s == "advanced"
                                               : s == "none" || s == "pixel" || s == "subpixel";
        if (known) (is("antiAliasType") ? f->antiAliasType : f->gridFitType) = s;
    } else if (is("sharpness") || is("thickness")) {
        const double n = NumberOf(v);
        if (std::isfinite(n)) (is("sharpness") ? f->sharpness : f->thickness) = n;
    } else if (is("length") || is("maxscroll") || is("bottomScroll") || is("maxhscroll") || is("textWidth") ||
               is("textHeight")) {
        // read-only
    } else {
        // Read-only names fall through above and return true without change, but they still mark
        // the instance changed below.
        return false;
    }
    // The clip is looked up again because the text and variable writes above can run script.
    if (movie::DisplayObject* o = Find(clip)) o->context.changed = true;
    return true;
}

// newText asks for the format of text typed later. Otherwise a negative begin means 0 and a
// negative end means the length, so (-1, -1) covers the whole text.
bool MovieBridge::GetTextFormat(ClipId clip, int begin, int end, bool newText, text::TextFormat& out) {
    EditText* f = Field(clip);
    if (!f) return false;
    if (newText) {
        out = f->NewTextFormat();
        return true;
    }
    const size_t length = f->Length();
    const size_t b = begin < 0 ? 0 : static_cast<size_t>(begin);
    const size_t e = end < 0 ? length : static_cast<size_t>(end);
    out = f->GetFormat(b, e);
    return true;
}

void MovieBridge::SetTextFormat(ClipId clip, int begin, int end, bool newText, const text::TextFormat& given) {
    EditText* f = Field(clip);
    if (!f) return;
    // A TextFormat holds any 32-bit colour; text shows its low 24 bits.
    text::TextFormat format = given;
    // Only the colour is masked, so 0xFF112233 is stored as 0x112233.
    if (format.color) *format.color &= 0xFFFFFF;
    if (newText) {
        f->SetNewTextFormat(format);
        return;
    }
    // The same bounds rule as GetTextFormat applies.
    const size_t b = begin < 0 ? 0 : static_cast<size_t>(begin);
    const size_t e = end < 0 ? f->Length() : static_cast<size_t>(end);
    f->SetFormat(b, e, format);
}

void MovieBridge::ReplaceText(ClipId clip, int begin, int end, std::string_view utf8) {
    EditText* f = Field(clip);
    if (!f) return;
    // A negative begin replaces the focused selection and ignores end. Otherwise begin and end go
    // to the field as given.
    if (begin < 0) {
        f->ReplaceSelection(utf8);
    } else {
        f->ReplaceText(static_cast<size_t>(begin), static_cast<size_t>(end), utf8);
    }
    PushVariable(clip);
}

// Rebuilds the readable text of the static text instances on the clip's timeline. Each glyph maps
// back to a code point through its font, and each character gets a position in clip pixels and a
// flag marking a line start.
avm1::StaticTextChars MovieBridge::StaticTextOf(ClipId clip) {
    avm1::StaticTextChars out;
    movie::MovieClip* timeline = Timeline(clip);
    if (!timeline) return out;
    for (const auto& [depth, object] : timeline->Children()) {
        const text::StaticText* t = object->character ? object->character->AsText() : nullptr;
        if (!t) continue;
        // Folds the instance's placement and the text's own matrix into one transform from text
        // coordinates to the clip.
        const Matrix toClip = object->place.matrix * t->matrix;
        // A text after another starts a line, as does a record on another baseline.
        bool lineStart = !out.text.empty();
        std::optional<double> baseline;
        for (const text::TextRecord& record : t->records) {
            // Fonts are looked up in the instance's own definition. A record whose font is missing
            // is skipped entirely and does not move the baseline.
            const movie::Character* c = object->context.definition->Find(record.fontId);
            auto font = c ? c->AsFont() : nullptr;
            if (!font) continue;
            // With records at y 100 then 200, the first character of the second record starts a
            // line. A second record at y 100 continues the line.
            if (baseline && *baseline != record.y) lineStart = true;
            baseline = record.y;
            double pen = record.x;
            for (const text::GlyphEntry& glyph : record.glyphs) {
                std::string utf8;
                AppendUtf8(utf8, font->CodePoint(glyph.index));
                const PointF at = raster::Transform(toClip, pen, record.y);
                // There is one entry per UTF-16 unit, so a code point outside the basic plane
                // yields two entries at the same position, and only the first can start a line.
                for (char16_t unit : Utf8ToUtf16(utf8)) {
                    out.text += unit;
                    out.lineStarts.push_back(lineStart);
                    out.positions.emplace_back(at.x / kTwips, at.y / kTwips);
                    lineStart = false;
                }
                pen += glyph.advance;
            }
        }
    }
    return out;
}

bool MovieBridge::MeasureText(const text::TextFormat& format, std::string_view utf8, double width,
                              avm1::TextExtent& out) {
    // Without a root timeline or its field font measurer there is nothing to measure with, and
    // false is returned.
    movie::MovieClip* root = m_player.Root();
    text::TextMeasurer* fonts = root ? root->Owner().context.fieldFonts : nullptr;
    if (!fonts) return false;
    const bool wrapped = std::isfinite(width);
    // A throwaway field does the layout. A finite width wraps at that width, with negative widths
    // clamped to 0, while an infinite or NaN width gives a zero-width box without wrapping.
    EditText field(RectTwips{0, wrapped ? static_cast<int32_t>(std::lround(std::max(0.0, width) * kTwips)) : 0, 0, 0});
    field.SetNewTextFormat(format);
    field.multiline = true;
    field.wordWrap = wrapped;
    field.SetMeasurer(fonts);
    field.SetText(utf8);
    // Ascent and descent come from the format's font metrics, not from the laid-out lines.
    const text::LineMetrics metrics = fonts->Metrics(field.NewTextFormat(), false);
    out.ascent = metrics.ascent;
    out.descent = metrics.descent;
    out.width = field.TextWidth();
    out.height = field.TextHeight();
    // An unwrapped field is as wide as its text plus a gutter on each side. The height always adds
    // both gutters.
    out.fieldWidth = wrapped ? width : out.width + 2 * text::kGutter;
    out.fieldHeight = out.height + 2 * text::kGutter;
    return true;
}

void MovieBridge::SetFocus(ClipId clip) { m_player.SetFocus(clip); }

// Reports kNoClip when the player's focus names an instance that no longer resolves.
ClipId MovieBridge::Focus() { return Find(m_player.Focus()) ? m_player.Focus() : kNoClip; }

void MovieBridge::GetSelection(int& begin, int& end, int& caret) {
    // All three stay -1 when nothing is focused, the focus is not a field, or the field has no
    // selection.
    begin = end = caret = -1;
    EditText* f = Field(Focus());
    if (!f || !f->HasSelection()) return;
    begin = static_cast<int>(f->SelectionBegin());
    end = static_cast<int>(f->SelectionEnd());
    caret = static_cast<int>(f->Caret());
}

void MovieBridge::SetSelection(int begin, int end) {
    if (EditText* f = Field(Focus()))
        f->SetSelection(static_cast<size_t>(std::max(0, begin)), static_cast<size_t>(std::max(0, end)));
}

// --- variables bound to fields ---

bool MovieBridge::BoundVariable(ClipId clip, avm1::Object*& scope, std::string& name) {
    EditText* f = Field(clip);
    movie::DisplayObject* o = Find(clip);
    // A binding needs a VM, a field, a non-empty variable name and a parent. Names are resolved
    // from the timeline that owns the parent.
    if (!m_vm || !f || !o || f->variable.empty() || !o->parent) return false;
    // "a.b.c", "/a/b:c" and "a:c": the last part names the variable, the rest its timeline.
    const std::string& v = f->variable;
    // The split is at the last ':' or '.', so "/a/b:c" resolves "/a/b" and names "c", and "a.b.c"
    // resolves "a.b". A name ending in a separator leaves an empty name and fails below.
    size_t split = v.find_last_of(":.");
    avm1::Object* base = m_vm->ObjectForClip(o->parent->Owner().serial);
    if (split == std::string::npos) {
        scope = base;
        name = v;
    } else {
        // A path that does not resolve yields a null scope, and the call returns false.
        scope = m_vm->ResolvePath(base, std::string_view(v).substr(0, split), base);
        name = v.substr(split + 1);
    }
    return scope && !name.empty();
}

void MovieBridge::PullVariable(ClipId clip) {
    avm1::Object* scope = nullptr;
    std::string name;
    if (!BoundVariable(clip, scope, name)) return;
    EditText* f = Field(clip);
    avm1::Value value = m_vm->Get(scope, name);
    if (value.IsUndefined()) {
        // On binding, an unset variable takes the field's text (an empty field leaves it
        // unset). A variable deleted later stays deleted; the field keeps its text.
        if (!f->variableValue) {
            if (f->Length() > 0) m_vm->Set(scope, name, avm1::Value::String(f->Text()));
            // Recording the text marks the binding as made. A later undefined value is then read
            // as a deletion, and the field is not copied back.
            f->variableValue = f->Text();
        }
        return;
    }
    std::string text = m_vm->ToString(value);
    // The field follows the variable when it changes, not the other way round: text a
    // script gave the field stays when the variable refused it.
    if (f->variableValue == text) return;
    f->variableValue = text;
    // Content is replaced only when it differs from what the field shows. The comparison uses the
    // HTML form when the field is in HTML mode.
    if (text != (f->html ? f->HtmlText() : f->Text())) f->SetContent(text);
}

void MovieBridge::PushVariable(ClipId clip) {
    avm1::Object* scope = nullptr;
    std::string name;
    if (!BoundVariable(clip, scope, name)) return;
    EditText* f = Field(clip);
    // The variable is read back after the write, so a refused or altered store is what gets
    // remembered. PullVariable then does not overwrite the field with a value it already knows.
    m_vm->Set(scope, name, avm1::Value::String(f->Text()));
    const avm1::Value stored = m_vm->Get(scope, name);
    f->variableValue = stored.IsUndefined() ? f->Text() : m_vm->ToString(stored);
}

void MovieBridge::FieldEdited(ClipId clip) {
    if (!m_vm || !Field(clip)) return;
    // The variable is updated before any handler runs, so onChanged code reads the new value.
    PushVariable(clip);
    avm1::Value field = avm1::Value::Obj(m_vm->ObjectForClip(clip));
    // The field's own onChanged method runs first, with the field as argument. The field's
    // broadcastMessage is then called with "onChanged" and the field.
    m_vm->CallClipMethod(clip, "onChanged", std::span<const avm1::Value>(&field, 1));
    avm1::Value args[2] = {avm1::Value::String("onChanged"), field};
    m_vm->CallValue(m_vm->Get(field.AsObject(), "broadcastMessage"), field, args);
}

void MovieBridge::SyncTextFields() {
    movie::MovieClip* root = m_player.Root();
    if (!root) return;
    std::vector<ClipId> fields;
    // Only fields with a variable name are collected, by id, before any pull. Each pull looks its
    // clip up again, so a field gone since the walk is skipped.
    movie::ForEachInstance(root->Children(), [&](movie::DisplayObject& o) {
        if (o.editText && !o.editText->variable.empty()) fields.push_back(o.serial);
    });
    for (ClipId clip : fields) PullVariable(clip);
}

}  // namespace velmora::script
