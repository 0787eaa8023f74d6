// TextField methods, the TextFormat class and Selection (keyboard focus).
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/avm1/builtins.h"
#include "engine/avm1/builtins_geom.h"

namespace velmora::avm1 {

namespace {

using text::TextAlign;
using text::TextFormat;

// Indexed by TextAlign value. AssignField casts the matching index to TextAlign and ReadField
// indexes back with it, so this order must follow the enum.
constexpr const char* kAlignNames[] = {"left", "right", "center", "justify"};

// Undefined and null both count as unset. Every other value, including false, 0 and "", is a value
// to store.
bool IsSet(const Value& v) { return !v.IsUndefined() && !v.IsNull(); }

// A TextFormat instance keeps its attributes natively; the prototype's accessors convert
// what scripts assign the way the player does.
struct TextFormatData : NativeData {
    // Each attribute is an optional, and an empty one reads back as null through ReadField.
    TextFormat format;
};

// Chooses how AssignField converts a value and how ReadField returns it.
enum class FieldKind : uint8_t { Text, Size, Color, Flag, Align, Margin, Signed, Spacing, TabStops };

// Text uses text, Flag uses flag, and Size, Margin, Signed and Spacing use number. Color, Align
// and TabStops leave all three pointers null and are handled by kind alone.
struct FormatField {
    const char* name;
    FieldKind kind;
    std::optional<std::string> TextFormat::*text = nullptr;
    std::optional<double> TextFormat::*number = nullptr;
    std::optional<bool> TextFormat::*flag = nullptr;
};

// In the order the constructor takes them (the first 13), then the rest.
const FormatField kFormatFields[] = {
    {"font", FieldKind::Text, &TextFormat::font},
    {"size", FieldKind::Size, nullptr, &TextFormat::size},
    {"color", FieldKind::Color},
    {"bold", FieldKind::Flag, nullptr, nullptr, &TextFormat::bold},
    {"italic", FieldKind::Flag, nullptr, nullptr, &TextFormat::italic},
    {"underline", FieldKind::Flag, nullptr, nullptr, &TextFormat::underline},
    {"url", FieldKind::Text, &TextFormat::url},
    {"target", FieldKind::Text, &TextFormat::target},
    {"align", FieldKind::Align},
    {"leftMargin", FieldKind::Margin, nullptr, &TextFormat::leftMargin},
    {"rightMargin", FieldKind::Margin, nullptr, &TextFormat::rightMargin},
    {"indent", FieldKind::Signed, nullptr, &TextFormat::indent},
    {"leading", FieldKind::Signed, nullptr, &TextFormat::leading},
    {"blockIndent", FieldKind::Signed, nullptr, &TextFormat::blockIndent},
    {"tabStops", FieldKind::TabStops},
    {"bullet", FieldKind::Flag, nullptr, nullptr, &TextFormat::bullet},
    {"kerning", FieldKind::Flag, nullptr, nullptr, &TextFormat::kerning},
    {"letterSpacing", FieldKind::Spacing, nullptr, &TextFormat::letterSpacing},
};
// Positional constructor arguments cover font through leading in kFormatFields; later arguments
// are ignored.
constexpr size_t kConstructorFields = 13;

// Whole-pixel attributes: the constructor truncates, assignment rounds halves to even.
double WholePixels(double n, bool constructing) {
    // Infinity and NaN both become 0.
    if (!std::isfinite(n)) return 0;
    // remainder(n, 1) is n minus the nearest integer with ties to even, so assignment maps 2.5 to
    // 2, 3.5 to 4 and -2.7 to -3. The constructor maps -2.7 to -2.
    return constructing ? std::trunc(n) : n - std::remainder(n, 1.0);
}

// Stores `v` in one attribute. Unset values clear it, except that align keeps its value
// when assigned nothing or an unknown name (the constructor leaves an unknown one unset).
void AssignField(Vm& vm, TextFormat& f, const FormatField& field, const Value& v, bool constructing) {
    if (!IsSet(v)) {
        // Only the accessor setter reaches here with an unset value, because the constructor and
        // FormatFromObject skip unset values before calling.
        if (field.kind == FieldKind::Align && !constructing) return;
        if (field.text) (f.*field.text).reset();
        if (field.number) (f.*field.number).reset();
        if (field.flag) (f.*field.flag).reset();
        if (field.kind == FieldKind::Color) f.color.reset();
        if (field.kind == FieldKind::Align) f.align.reset();
        if (field.kind == FieldKind::TabStops) f.tabStops.reset();
        return;
    }
    switch (field.kind) {
    case FieldKind::Text: f.*field.text = vm.ToString(v); break;
    case FieldKind::Flag: f.*field.flag = vm.ToBool(v); break;
    case FieldKind::Color: f.color = ToUint32(vm.ToNumber(v)); break;  // fields keep the low 24 bits
    case FieldKind::Size:
    // Size, indent, leading and blockIndent keep negative results.
    case FieldKind::Signed: f.*field.number = WholePixels(vm.ToNumber(v), constructing); break;
    case FieldKind::Margin: {
        const double n = WholePixels(vm.ToNumber(v), constructing);
        // Assignment clamps negatives to 0 after rounding, so -3.5 rounds to -4 and is stored as
        // 0. The constructor keeps the truncated -3.
        f.*field.number = constructing ? n : std::max(0.0, n);
        break;
    }
    case FieldKind::Spacing: {
        const double n = vm.ToNumber(v);
        // Not rounded, so a fractional spacing such as 1.5 is stored as it is.
        f.*field.number = std::isfinite(n) ? n : 0;
        break;
    }
    case FieldKind::Align: {
        // Folded with FoldCase before matching the lowercase names; the matching index becomes the
        // TextAlign value.
        const std::string name = FoldCase(vm.ToString(v));
        bool known = false;
        for (int i = 0; i < 4; ++i) {
            if (name == kAlignNames[i]) {
                f.align = static_cast<TextAlign>(i);
                known = true;
            }
        }
        if (!known && constructing) f.align.reset();
        break;
    }
    case FieldKind::TabStops: {
        // Anything but an array object, such as a string or a plain object, clears the tab stops.
        ArrayObject* stops = v.AsObject() ? v.AsObject()->AsArray() : nullptr;
        if (!stops) {
            f.tabStops.reset();
            break;
        }
        std::vector<double> list;
        // Each stop follows the same whole-pixel rule as the other sizes, so assigning [10.5, 20]
        // stores [10, 20].
        for (const Value& stop : stops->Values()) list.push_back(WholePixels(vm.ToNumber(stop), constructing));
        f.tabStops = std::move(list);
        break;
    }
    }
}

Value ReadField(Vm& vm, const TextFormat& f, const FormatField& field) {
    switch (field.kind) {
    // Every kind reads null when its optional is empty.
    case FieldKind::Text: return f.*field.text ? Value::String(*(f.*field.text)) : Value::Null();
    case FieldKind::Flag: return f.*field.flag ? Value::Bool(*(f.*field.flag)) : Value::Null();
    case FieldKind::Color: return f.color ? Value::Number(*f.color) : Value::Null();
    case FieldKind::Align: return f.align ? Value::String(kAlignNames[static_cast<int>(*f.align)]) : Value::Null();
    case FieldKind::TabStops: {
        if (!f.tabStops) return Value::Null();
        // A fresh array is built on each read, so changing the returned array does not change the
        // format.
        ArrayObject* a = vm.NewArray();
        for (double stop : *f.tabStops) a->Push(Value::Number(stop));
        return Value::Obj(a);
    }
    // Size, Margin, Signed and Spacing all read through the number member.
    default: return f.*field.number ? Value::Number(*(f.*field.number)) : Value::Null();
    }
}

// Null when the value is not an object or when its object carries no TextFormatData.
TextFormatData* FormatData(const Value& v) { return v.AsObject() ? v.AsObject()->Data<TextFormatData>() : nullptr; }

Value FormatToObject(Vm& vm, const TextFormat& f) {
    // Uses the prototype that InstallTextFormat stores, so that must have run before scripts call
    // this.
    Object* o = vm.Make<Object>(vm.Protos().textFormat);
    auto data = std::make_unique<TextFormatData>();
    data->format = f;
    o->SetData(std::move(data));
    return Value::Obj(o);
}

// A TextFormat instance's attributes; another object's are read through its properties.
TextFormat FormatFromObject(Vm& vm, Object* o) {
    TextFormat f;
    // A null object gives a format with every attribute unset.
    if (!o) return f;
    // A real TextFormat is copied whole, and its unset attributes stay unset.
    if (const TextFormatData* data = o->Data<TextFormatData>()) return data->format;
    for (const FormatField& field : kFormatFields)
        if (Value v = vm.Get(o, field.name); IsSet(v)) AssignField(vm, f, field, v, false);
    return f;
}

void InstallTextFormat(Vm& vm) {
    // Stored in Protos before the class is made, so FormatToObject can build instances that use
    // this prototype.
    Object* proto = vm.NewObject();
    vm.Protos().textFormat = proto;
    vm.Class(
        "TextFormat",
        [](Vm& v, CallContext& c) -> Value {
            Object* self = c.thisValue.AsObject();
            // When there is no object to initialise, nothing is set up and undefined is returned.
            if (!self) return {};
            auto data = std::make_unique<TextFormatData>();
            // Positional arguments map to the first 13 entries of kFormatFields. An undefined
            // argument between two others, such as a size between a font and a color, leaves that
            // attribute unset.
            for (size_t i = 0; i < c.args.size() && i < kConstructorFields; ++i)
                if (IsSet(c.args[i])) AssignField(v, data->format, kFormatFields[i], c.args[i], true);
            self->SetData(std::move(data));
            return c.thisValue;
        },
        proto);
    // The accessors capture a reference to an entry of kFormatFields, which has static storage, so
    // the reference stays valid as long as the prototype.
    for (const FormatField& field : kFormatFields) {
        DefineAccessor(
            vm, proto, field.name,
            [&field](Vm& v, CallContext& c) -> Value {
                TextFormatData* d = FormatData(c.thisValue);
                // Reading on an object without TextFormatData, such as the prototype itself, gives
                // undefined.
                return d ? ReadField(v, d->format, field) : Value();
            },
            [&field](Vm& v, CallContext& c) -> Value {
                // Assigning to an object that is not a TextFormat has no effect.
                if (TextFormatData* d = FormatData(c.thisValue)) AssignField(v, d->format, field, c.Arg(0), false);
                return {};
            },
            0);
    }
    vm.Method(proto, "getTextExtent", [](Vm& v, CallContext& c) -> Value {
        DisplayHost* d = v.Display();
        Object* self = c.thisValue.AsObject();
        // Needs a display host, an object as this, and text to measure; otherwise the result is
        // undefined.
        if (!d || !self || c.args.empty()) return {};
        const std::string text = v.ToString(c.args[0]);
        // NaN stands for an absent, null or undefined width when passed to MeasureText.
        const double width = c.args.size() > 1 && IsSet(c.args[1]) ? v.ToNumber(c.args[1]) : std::nan("");
        TextExtent extent;
        // Going through FormatFromObject lets a plain object act as the format, read property by
        // property; a failed measurement gives undefined.
        if (!d->MeasureText(FormatFromObject(v, self), text, width, extent)) return {};
        Object* o = v.NewObject();
        const std::pair<const char*, double> fields[] = {
            {"ascent", extent.ascent}, {"descent", extent.descent}, {"width", extent.width},
            {"height", extent.height}, {"textFieldHeight", extent.fieldHeight}, {"textFieldWidth", extent.fieldWidth}};
        for (const auto& [name, value] : fields) o->SetOwn(name, Value::Number(value), v.Version());
        return Value::Obj(o);
    });
    // display takes only the player's three values; anything else is "block". It lives in
    // the object's internal value.
    Property& display = proto->Define("display", Value(), kDontEnum);
    display.getter = vm.NewNative([](Vm&, CallContext& c) -> Value {
        Object* self = c.thisValue.AsObject();
        // Until the setter stores a string, the internal value is not a string and the getter
        // reports "block".
        return self && self->Internal().IsString() ? self->Internal() : Value::String("block");
    });
    display.setter = vm.NewNative([](Vm& v, CallContext& c) -> Value {
        Object* self = c.thisValue.AsObject();
        if (!self) return {};
        std::string value = IsSet(c.Arg(0)) ? v.ToString(c.Arg(0)) : std::string();
        // An unset argument becomes the empty string and so "block". The comparison is exact, so
        // "Inline" also becomes "block".
        self->SetInternal(Value::String(value == "inline" || value == "none" ? value : "block"));
        return {};
    });
}

// (begin, end) of getTextFormat/setTextFormat from the leading number arguments; -1 for absent.
void Range(Vm& vm, CallContext& c, size_t numbers, int& begin, int& end) {
    // With no numbers, both ends are -1.
    begin = end = -1;
    if (numbers >= 1) begin = vm.ToInt32(c.Arg(0));
    if (numbers >= 2) end = vm.ToInt32(c.Arg(1));
    // One number selects a single character, so getTextFormat(5) gives (5, 6). Two numbers are
    // passed on as given, with no ordering or clamping here.
    if (numbers == 1) end = begin + 1;
}

void InstallTextFieldMethods(Vm& vm, Object* tf) {
    ClipMethod(vm, tf, "getTextFormat", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) -> Value {
        int begin, end;
        size_t numbers = 0;
        while (numbers < c.args.size() && numbers < 2 && IsSet(c.args[numbers])) ++numbers;
        Range(v, c, numbers, begin, end);
        TextFormat f;
        // When the host cannot report a format, an object with every attribute null is still
        // returned.
        if (!d.GetTextFormat(clip, begin, end, false, f)) return FormatToObject(v, TextFormat{});
        return FormatToObject(v, f);
    });
    ClipMethod(vm, tf, "getNewTextFormat", [](Vm& v, CallContext&, DisplayHost& d, ClipId clip) -> Value {
        TextFormat f;
        // The true flag asks the host for the format that new text receives. A failure gives
        // undefined here rather than an empty format.
        if (!d.GetTextFormat(clip, -1, -1, true, f)) return {};
        return FormatToObject(v, f);
    });
    ClipMethod(vm, tf, "setTextFormat", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) -> Value {
        // The format is the last argument; numbers before it give the range.
        if (c.args.empty()) return {};
        Object* format = c.args.back().AsObject();
        if (!format) return {};
        int begin, end;
        // Every argument before the format counts as a number, even an unset one. setTextFormat(2,
        // 7, fmt) gives (2, 7), setTextFormat(fmt) gives (-1, -1), and any third number is
        // ignored.
        Range(v, c, c.args.size() - 1, begin, end);
        d.SetTextFormat(clip, begin, end, false, FormatFromObject(v, format));
        return {};
    });
    ClipMethod(vm, tf, "setNewTextFormat", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) -> Value {
        // A non-object argument is ignored.
        if (Object* format = c.Arg(0).AsObject()) d.SetTextFormat(clip, -1, -1, true, FormatFromObject(v, format));
        return {};
    });
    ClipMethod(vm, tf, "replaceSel", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) -> Value {
        // Passes -1, -1 rather than explicit indexes, leaving the range to the host.
        if (!c.args.empty()) d.ReplaceText(clip, -1, -1, v.ToString(c.args[0]));
        return {};
    });
    ClipMethod(vm, tf, "replaceText", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) -> Value {
        if (c.args.size() < 3) return {};
        int begin = v.ToInt32(c.args[0]), end = v.ToInt32(c.args[1]);
        // A negative begin or a reversed range is ignored; begin equal to end is passed on.
        if (begin < 0 || end < begin) return {};
        d.ReplaceText(clip, begin, end, v.ToString(c.args[2]));
        return {};
    });
    ClipMethod(vm, tf, "removeTextField", [](Vm&, CallContext&, DisplayHost& d, ClipId clip) {
        d.Remove(clip);
        return Value();
    });
    // Every text field gets broadcaster support through the prototype.
    MakeBroadcaster(vm, tf);
    // Installed on the global TextField constructor, so that constructor must exist by now. The
    // list is always the same three device font names.
    vm.Method(vm.Get(vm.Global(), "TextField").AsObject(), "getFontList", [](Vm& v, CallContext&) {
        ArrayObject* a = v.NewArray();
        for (const char* name : {"_sans", "_serif", "_typewriter"}) a->Push(Value::String(name));
        return Value::Obj(a);
    });
}

// Text fields and buttons take the focus; a movie clip when focusEnabled is set or
// when it acts as a button.
bool Focusable(Vm& vm, ClipObject* clip) {
    // Every display kind other than a movie clip is focusable outright.
    if (clip->DisplayKind() != ClipKind::MovieClip) return true;
    if (vm.ToBool(vm.Get(clip, "focusEnabled"))) return true;
    for (const char* handler :
         {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut", "onDragOver", "onDragOut"})
        if (vm.Get(clip, handler).AsObject()) return true;
    return false;
}

void InstallSelection(Vm& vm) {
    Object* selection = vm.NewObject();
    vm.Global()->Define("Selection", Value::Obj(selection));
    vm.Protos().selection = selection;
    vm.Method(selection, "getFocus", [](Vm& v, CallContext&) -> Value {
        DisplayHost* d = v.Display();
        // kNoClip counts as false, so a missing host and no focus both read as null.
        ClipId focus = d ? d->Focus() : kNoClip;
        return focus ? Value::String(v.TargetPath(focus)) : Value::Null();
    });
    // The player tells the focus handlers (Vm::FocusChanged) as the focus moves.
    vm.Method(selection, "setFocus", [](Vm& v, CallContext& c) -> Value {
        DisplayHost* d = v.Display();
        // Without a host or an argument, the call reports false and the focus is unchanged.
        if (!d || c.args.empty()) return Value::Bool(false);
        Value target = c.args[0];
        ClipId next = kNoClip;
        // Null or undefined clears the focus: next stays kNoClip, and the call returns true.
        if (IsSet(target)) {
            Object* o = target.AsObject();
            // A string is resolved as a target path from the root.
            if (!o && target.IsString()) o = v.ResolvePath(v.RootObject(), target.AsString(), nullptr);
            ClipObject* clip = o ? v.Redirect(o)->AsClip() : nullptr;
            // A clip that is no longer live yields kNoClip, and the call fails.
            next = clip ? v.LiveClip(clip) : kNoClip;
            // The clip that already has the focus may be set again even when Focusable would
            // refuse it.
            if (!next || (next != d->Focus() && !Focusable(v, v.ObjectForClip(next))))
                return Value::Bool(false);
        }
        d->SetFocus(next);
        return Value::Bool(true);
    });
    // Builds one getter for each slot of GetSelection's (begin, end, caret) triple.
    auto index = [](int which) {
        return [which](Vm& v, CallContext&) {
            // -1 remains when there is no host or when the host leaves a slot untouched.
            int values[3] = {-1, -1, -1};
            if (DisplayHost* d = v.Display()) d->GetSelection(values[0], values[1], values[2]);
            return Value::Number(values[which]);
        };
    };
    vm.Method(selection, "getBeginIndex", index(0));
    vm.Method(selection, "getEndIndex", index(1));
    vm.Method(selection, "getCaretIndex", index(2));
    // Both ends are needed; the caret goes to the second.
    vm.Method(selection, "setSelection", [](Vm& v, CallContext& c) -> Value {
        // With fewer than two arguments, nothing changes.
        if (DisplayHost* d = v.Display(); d && c.args.size() >= 2)
            d->SetSelection(v.ToInt32(c.args[0]), v.ToInt32(c.args[1]));
        return {};
    });
    // Lets scripts add listeners to Selection.
    MakeBroadcaster(vm, selection);
}

}  // namespace

void InstallTextBuiltins(Vm& vm) {
    // InstallTextFieldMethods reads the TextField prototype from Protos and the TextField
    // constructor from the globals, so both must be set up first.
    InstallTextFieldMethods(vm, vm.Protos().textField);
    InstallTextFormat(vm);
    InstallSelection(vm);
    // Also adds getTextSnapshot to the MovieClip prototype held in Protos, so that prototype must
    // already be there.
    InstallTextSnapshot(vm);
}

}  // namespace velmora::avm1
