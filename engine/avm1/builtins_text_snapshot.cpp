// TextSnapshot (MovieClip.getTextSnapshot): the static text of a clip taken when the
// snapshot is made, searched, read back in ranges and selected by scripts.
#include <algorithm>
#include <cmath>

#include "common/text.h"
#include "engine/avm1/builtins.h"

namespace velmora::avm1 {

namespace {

// Holds the clip's static text, taken once at construction, with one selected flag per character.
// Later changes to the clip are not seen.
class SnapshotData : public NativeData {
public:
    // text, lineStarts and positions come from the host, and the constructor resizes lineStarts to
    // the length of text.
    StaticTextChars chars;
    // Kept at the length of chars.text.
    std::vector<bool> selected;
};

SnapshotData* SnapshotOf(const Value& v) {
    Object* o = v.AsObject();
    // Null for non-objects and for objects made by other classes.
    return o ? o->Data<SnapshotData>() : nullptr;
}

// [begin, end) of a range argument pair as the player clamps it: the first character
// inside the text, at least one character.
void ClampRange(Vm& vm, const Value& from, const Value& to, size_t count, size_t& begin, size_t& end) {
    // Callers pass a nonzero count. With count 10, (-3, 0) gives [0, 1), (12, 20) gives [9, 10),
    // and (4, 2) gives [4, 5).
    const int64_t last = static_cast<int64_t>(count) - 1;
    const int64_t b = std::clamp<int64_t>(vm.ToInt32(from), 0, std::max<int64_t>(last, 0));
    const int64_t e = std::clamp<int64_t>(vm.ToInt32(to), b + 1, static_cast<int64_t>(count));
    begin = static_cast<size_t>(b);
    end = static_cast<size_t>(std::max(b, e));
}

// Characters of [begin, end), with '\n' where a line starts inside when asked.
std::string TextOf(const SnapshotData& s, size_t begin, size_t end, bool lineEndings,
                   const std::vector<bool>* only = nullptr) {
    std::u16string out;
    // The size check stops reading where end runs past the text.
    for (size_t i = begin; i < end && i < s.chars.text.size(); ++i) {
        // Unselected characters are skipped before the line check, so a break is written only
        // before a selected character that starts a line.
        if (only && !(*only)[i]) continue;
        // No break is written before the first character of the range, so "ab" and "cd" on two
        // lines read back as "ab\ncd" from getText(0, 4, true).
        if (lineEndings && i > begin && s.chars.lineStarts[i]) out += u'\n';
        out += s.chars.text[i];
    }
    return Utf16ToUtf8(out);
}

// Only A to Z fold, so non-ASCII letters still match exactly in a case-insensitive search.
char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

template <class F>
void SnapshotMethod(Vm& vm, Object* proto, std::string_view name, F body) {
    // Enumerable, unlike most built-ins; scripts may overwrite them but not delete them.
    vm.Method(
        proto, name,
        [body](Vm& v, CallContext& c) -> Value {
            // Called on an object without snapshot data, every method returns undefined.
            SnapshotData* s = SnapshotOf(c.thisValue);
            return s ? body(v, c, *s) : Value();
        },
        kDontDelete);
}

}  // namespace

void InstallTextSnapshot(Vm& vm) {
    Object* proto = vm.NewObject();
    FunctionObject* ctor = vm.Class(
        "TextSnapshot",
        [](Vm& v, CallContext& c) -> Value {
            Object* self = c.thisValue.AsObject();
            if (!self) return {};
            auto data = std::make_unique<SnapshotData>();
            // An argument that ClipOfValue cannot map to a clip leaves the snapshot empty.
            const ClipId clip = c.args.empty() ? kNoClip : ClipOfValue(v, c.args[0]);
            if (clip) data->chars = v.Display()->StaticTextOf(clip);
            // TextOf indexes lineStarts by character, so it must be as long as the text.
            data->chars.lineStarts.resize(data->chars.text.size());
            data->selected.assign(data->chars.text.size(), false);
            self->SetData(std::move(data));
            return c.thisValue;
        },
        proto);
    SnapshotMethod(vm, proto, "getCount", [](Vm&, CallContext&, SnapshotData& s) {
        return Value::Number(static_cast<double>(s.chars.text.size()));
    });
    SnapshotMethod(vm, proto, "setSelected", [](Vm& v, CallContext& c, SnapshotData& s) -> Value {
        // Needs exactly three arguments; with no characters the call does nothing.
        if (c.args.size() != 3 || s.selected.empty()) return {};
        size_t begin = 0, end = 0;
        ClampRange(v, c.args[0], c.args[1], s.selected.size(), begin, end);
        std::fill(s.selected.begin() + static_cast<long>(begin), s.selected.begin() + static_cast<long>(end),
                  v.ToBool(c.args[2]));
        return {};
    });
    SnapshotMethod(vm, proto, "getSelected", [](Vm& v, CallContext& c, SnapshotData& s) -> Value {
        if (c.args.size() != 2) return {};
        // An empty snapshot reports false rather than undefined.
        if (s.selected.empty()) return Value::Bool(false);
        size_t begin = 0, end = 0;
        ClampRange(v, c.args[0], c.args[1], s.selected.size(), begin, end);
        // True when any character in the range is selected.
        return Value::Bool(std::any_of(s.selected.begin() + static_cast<long>(begin),
                                       s.selected.begin() + static_cast<long>(end), [](bool b) { return b; }));
    });
    SnapshotMethod(vm, proto, "getText", [](Vm& v, CallContext& c, SnapshotData& s) -> Value {
        // Takes two or three arguments; an empty snapshot gives undefined.
        if (c.args.size() < 2 || c.args.size() > 3 || s.chars.text.empty()) return {};
        size_t begin = 0, end = 0;
        ClampRange(v, c.args[0], c.args[1], s.chars.text.size(), begin, end);
        // The optional third argument adds line breaks.
        return Value::String(TextOf(s, begin, end, c.args.size() > 2 && v.ToBool(c.args[2])));
    });
    SnapshotMethod(vm, proto, "getSelectedText", [](Vm& v, CallContext& c, SnapshotData& s) -> Value {
        if (c.args.size() > 1) return {};
        // Scans the whole text but keeps only the selected characters, in text order, with nothing
        // between them.
        return Value::String(TextOf(s, 0, s.chars.text.size(), !c.args.empty() && v.ToBool(c.args[0]), &s.selected));
    });
    SnapshotMethod(vm, proto, "hitTestTextNearPos", [](Vm& v, CallContext& c, SnapshotData& s) -> Value {
        // The character whose pen position lies nearest the point, within the distance.
        if (c.args.size() < 2) return {};
        const double x = v.ToNumber(c.args[0]), y = v.ToNumber(c.args[1]);
        const double reach = c.args.size() > 2 ? v.ToNumber(c.args[2]) : 0;
        // Reach defaults to 0, so without a third argument only a character exactly at the point
        // is found. A NaN reach finds nothing.
        double best = reach;
        int found = -1;
        for (size_t i = 0; i < s.chars.positions.size(); ++i) {
            const double d = std::hypot(s.chars.positions[i].first - x, s.chars.positions[i].second - y);
            // Using <= lets a later character at an equal distance replace an earlier one.
            if (d <= best) {
                best = d;
                found = static_cast<int>(i);
            }
        }
        // -1 when no character lies within reach.
        return Value::Number(found);
    });
    SnapshotMethod(vm, proto, "findText", [](Vm& v, CallContext& c, SnapshotData& s) -> Value {
        if (c.args.size() != 3) return {};
        const std::u16string& text = s.chars.text;
        const std::u16string wanted = Utf8ToUtf16(v.ToString(c.args[1]));
        const bool exact = v.ToBool(c.args[2]);
        const double start = std::max(0.0, v.ToNumber(c.args[0]));
        // An empty search string gives -1.
        if (std::isnan(start) || wanted.empty()) return Value::Number(-1);
        // When the third argument is false, ASCII letters compare without regard to case.
        auto same = [exact](char16_t a, char16_t b) { return exact ? a == b : LowerAscii(a) == LowerAscii(b); };
        // Starts at the given index and stops once the string can no longer fit, so findText(0,
        // "B", false) on "abc" gives 1.
        for (size_t i = static_cast<size_t>(start); i + wanted.size() <= text.size(); ++i)
            if (std::equal(wanted.begin(), wanted.end(), text.begin() + static_cast<long>(i), same))
                return Value::Number(static_cast<double>(i));
        return Value::Number(-1);
    });
    ClipMethod(vm, vm.Protos().movieClip, "getTextSnapshot", [ctor](Vm& v, CallContext& c, DisplayHost&, ClipId) {
        // Constructs a TextSnapshot with this clip as its only argument, so each call takes a
        // fresh copy of the text.
        return v.Construct(ctor, std::span<const Value>(&c.thisValue, 1));
    });
}

}  // namespace velmora::avm1
