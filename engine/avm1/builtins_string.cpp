// String: methods index UTF-16 code units, as the player does.
#include <algorithm>
#include <cmath>

#include "engine/avm1/builtins.h"
#include "engine/avm1/case_map.h"

namespace velmora::avm1 {

namespace {

// A primitive string or a String wrapper gives its text; anything else goes through ToString, so
// the methods also work when called on numbers or other objects. The text becomes UTF-16 so every
// index counts code units.
std::u16string ThisText(Vm& vm, CallContext& c) {
    if (c.thisValue.IsString()) return Utf8ToUtf16(c.thisValue.AsString());
    Object* o = c.thisValue.AsObject();
    if (o && o->Kind() == ObjectKind::String && o->Internal().IsString()) return Utf8ToUtf16(o->Internal().AsString());
    return Utf8ToUtf16(vm.ToString(c.thisValue));
}

// Converts back to the UTF-8 text Value holds.
Value Text(std::u16string_view s) { return Value::String(Utf16ToUtf8(s)); }

// Position arguments wrap like 32-bit integers (4294967297 is 1); a missing or
// undefined one takes the default.
double IndexArg(Vm& vm, CallContext& c, size_t i, double fallback) {
    if (i >= c.args.size() || c.args[i].IsUndefined()) return fallback;
    // null is not undefined, so it converts to 0 here. ToInt32 of 4294967303 is 7.
    return ToInt32(vm.ToNumber(c.args[i]));
}

// Clamped to [0, length].
size_t Position(double v, size_t length) {
    // With length 5: -3 gives 0, 2 gives 2, 9 gives 5.
    if (v < 0) return 0;
    return static_cast<size_t>(std::min(v, static_cast<double>(length)));
}

// Negative positions count from the end.
size_t RelativePosition(double v, size_t length) {
    // With length 5: -2 gives 3, -9 gives 0, 8 gives 5.
    if (v < 0) v = std::max(0.0, static_cast<double>(length) + v);
    return static_cast<size_t>(std::min(v, static_cast<double>(length)));
}

Value Split(Vm& vm, CallContext& c) {
    std::u16string s = ThisText(vm, c);
    ArrayObject* result = vm.NewArray();
    double limitValue = NumberArg(vm, c, 1, 4294967295.0);
    // The default 4294967295 puts no practical limit; NaN or a negative limit gives 0, which
    // leaves the array empty in every case but the SWF 6 no-separator one below. Fractions are
    // truncated.
    size_t limit = std::isnan(limitValue) || limitValue < 0 ? 0 : static_cast<size_t>(std::min(limitValue, 4294967295.0));
    // SWF 6 on: no separator gives the whole text. SWF 5 splits at commas then, and
    // an empty separator does not split at all.
    bool old = vm.Version() < 6;
    // The limit is not applied here: split(undefined, 0) still gives one element.
    if (c.Arg(0).IsUndefined() && !old) {
        result->Push(Text(s));
        return Value::Obj(result);
    }
    std::u16string sep = c.Arg(0).IsUndefined() ? u"," : Utf8ToUtf16(vm.ToString(c.Arg(0)));
    if (sep.empty() && old) {
        if (limit > 0) result->Push(Text(s));
        return Value::Obj(result);
    }
    if (sep.empty()) {
        // Each code unit becomes one element: "a,b" gives three, "a", "," and "b".
        for (size_t i = 0; i < s.size() && static_cast<size_t>(result->Length()) < limit; ++i) result->Push(Text(s.substr(i, 1)));
        return Value::Obj(result);
    }
    size_t start = 0;
    // Example: "a,b,,c" split on "," gives "a", "b", "" and "c"; with limit 2 the loop stops after
    // "a" and "b". A trailing separator leaves a final empty element.
    while (static_cast<size_t>(result->Length()) < limit) {
        size_t hit = s.find(sep, start);
        if (hit == std::u16string::npos) {
            result->Push(Text(s.substr(start)));
            break;
        }
        result->Push(Text(s.substr(start, hit - start)));
        // Searching resumes after the whole separator, so overlapping matches are not split twice.
        start = hit + sep.size();
    }
    return Value::Obj(result);
}

}  // namespace

void InstallStringBuiltins(Vm& vm) {
    auto& p = vm.Protos();
    // The prototype is itself a String object holding empty text.
    p.string = vm.Make<StringObject>(p.object, "");
    FunctionObject* ctor = vm.Class("String", [](Vm& v, CallContext& c) {
        std::string text = c.args.empty() ? std::string() : v.ToString(c.args[0]);
        // Called without new, String gives a primitive: the ToString of its first argument, or
        // empty text.
        if (!c.construct) return Value::String(text);
        // When building onto an existing object, that object becomes a String object in place; its
        // length counts UTF-16 code units and is hidden and undeletable.
        if (Object* self = c.onExisting ? c.thisValue.AsObject() : nullptr) {
            self->SetKind(ObjectKind::String);
            self->SetInternal(Value::String(text));
            self->Define("length", Value::Number(static_cast<double>(Utf8ToUtf16(text).size())),
                         kDontEnum | kDontDelete);
            return c.thisValue;
        }
        // Otherwise a new String object is made whose prototype is the callee's prototype property
        // when that is an object, falling back to String.prototype.
        Value protoValue = c.callee ? v.Get(c.callee, "prototype") : Value();
        auto* o = v.Make<StringObject>(protoValue.AsObject() ? protoValue.AsObject() : v.Protos().string, text);
        return Value::Obj(o);
    }, p.string);
    ctor->m_makesOwnObject = true;
    vm.Method(ctor, "fromCharCode", [](Vm& v, CallContext& c) {
        std::u16string s;
        // A zero code ends the string.
        for (const Value& a : c.args) {
            // Only the low 16 bits of each code count: 65601 gives 65, "A".
            auto unit = static_cast<char16_t>(ToUint32(v.ToNumber(a)) & 0xFFFF);
            if (unit == 0) break;
            s += unit;
        }
        return Text(s);
    });

    // toString and valueOf share one native that returns the text as a primitive string.
    auto self = [](Vm& v, CallContext& c) { return Text(ThisText(v, c)); };
    vm.Method(p.string, "toString", self);
    vm.Method(p.string, "valueOf", self);
    // Character indices wrap like 32-bit integers: 4294967297 is 1.
    vm.Method(p.string, "charAt", [](Vm& v, CallContext& c) {
        std::u16string s = ThisText(v, c);
        double i = ToInt32(NumberArg(v, c, 0, 0));
        // Negative or out-of-range indices give an empty string.
        return i >= 0 && i < static_cast<double>(s.size()) ? Text(s.substr(static_cast<size_t>(i), 1)) : Value::String("");
    });
    vm.Method(p.string, "charCodeAt", [](Vm& v, CallContext& c) {
        std::u16string s = ThisText(v, c);
        double i = ToInt32(NumberArg(v, c, 0, 0));
        // SWF 5 gives 0 past the end of the text.
        if (v.Version() < 6 && i >= static_cast<double>(s.size())) return Value::Number(0);
        // A negative index gives NaN in every version; only indices past the end differ for SWF 5.
        if (i < 0 || i >= static_cast<double>(s.size())) return Value::Number(std::nan(""));
        // The result is a single UTF-16 unit, so a character outside the basic plane is reported
        // one surrogate at a time.
        return Value::Number(s[static_cast<size_t>(i)]);
    });
    vm.Method(p.string, "concat", [](Vm& v, CallContext& c) {
        std::string s = Utf16ToUtf8(ThisText(v, c));
        // Arguments are appended in order, each through ToString.
        for (const Value& a : c.args) s += v.ToString(a);
        return Value::String(s);
    });
    // Called without arguments the search methods and the substring methods give undefined.
    vm.Method(p.string, "indexOf", [](Vm& v, CallContext& c) {
        if (c.args.empty()) return Value();
        std::u16string s = ThisText(v, c);
        std::u16string needle = Utf8ToUtf16(StringArg(v, c, 0));
        double from = IndexArg(v, c, 1, 0);
        // A start past the end gives -1 even for an empty needle; a start equal to the length
        // still lets an empty needle match there, and a negative start searches from 0.
        if (from > static_cast<double>(s.size())) return Value::Number(-1);
        size_t hit = s.find(needle, Position(from, s.size()));
        return Value::Number(hit == std::u16string::npos ? -1 : static_cast<double>(hit));
    });
    vm.Method(p.string, "lastIndexOf", [](Vm& v, CallContext& c) {
        if (c.args.empty()) return Value();
        std::u16string s = ThisText(v, c);
        std::u16string needle = Utf8ToUtf16(StringArg(v, c, 0));
        double fromValue = IndexArg(v, c, 1, static_cast<double>(s.size()));
        // A negative start gives -1. rfind returns the last match beginning at or before the
        // start, so in "Hello test test" a start of 4294967302, which wraps to 6, finds 6.
        if (fromValue < 0) return Value::Number(-1);
        size_t hit = s.rfind(needle, static_cast<size_t>(std::min(fromValue, static_cast<double>(s.size()))));
        return Value::Number(hit == std::u16string::npos ? -1 : static_cast<double>(hit));
    });
    vm.Method(p.string, "slice", [](Vm& v, CallContext& c) {
        if (c.args.empty()) return Value();
        std::u16string s = ThisText(v, c);
        size_t start = RelativePosition(IndexArg(v, c, 0, 0), s.size());
        size_t end = RelativePosition(IndexArg(v, c, 1, static_cast<double>(s.size())), s.size());
        // Example, "Hello" slice(1, -4): end becomes 1, start is not below it, and the result is
        // empty.
        return start < end ? Text(s.substr(start, end - start)) : Value::String("");
    });
    vm.Method(p.string, "substring", [](Vm& v, CallContext& c) {
        if (c.args.empty()) return Value();
        std::u16string s = ThisText(v, c);
        size_t start = Position(IndexArg(v, c, 0, 0), s.size());
        size_t end = Position(IndexArg(v, c, 1, static_cast<double>(s.size())), s.size());
        // Unlike slice, substring never counts from the end and swaps reversed bounds:
        // substring(5, 0) equals substring(0, 5).
        if (start > end) std::swap(start, end);
        return Text(s.substr(start, end - start));
    });
    vm.Method(p.string, "substr", [](Vm& v, CallContext& c) {
        if (c.args.empty()) return Value();
        std::u16string s = ThisText(v, c);
        size_t start = RelativePosition(IndexArg(v, c, 0, 0), s.size());
        double len = IndexArg(v, c, 1, static_cast<double>(s.size()));
        // The length wraps too: substr(4294967296, -4294967294) gives start 0 and length 2. A null
        // length converts to 0 and gives empty text.
        if (len < 0) len = 0;
        // std::u16string::substr stops at the end of the text, so a length past it just takes the
        // rest.
        return Text(s.substr(start, static_cast<size_t>(std::min(len, static_cast<double>(s.size())))));
    });
    vm.Method(p.string, "split", Split);
    vm.Method(p.string, "toLowerCase", [](Vm& v, CallContext& c) {
        std::u16string s = ThisText(v, c);
        // Each code unit is mapped alone, so a surrogate pair is never mapped as one character.
        for (auto& ch : s) ch = ToLowerUnit(ch);
        return Text(s);
    });
    vm.Method(p.string, "toUpperCase", [](Vm& v, CallContext& c) {
        std::u16string s = ThisText(v, c);
        for (auto& ch : s) ch = ToUpperUnit(ch);
        return Text(s);
    });
}

}  // namespace velmora::avm1
