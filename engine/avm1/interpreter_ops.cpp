// Stack, arithmetic, string, comparison and object actions.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/avm1/builtins.h"
#include "engine/avm1/frame.h"

namespace velmora::avm1 {

namespace {

// Runs the stack actions that carry no payload: each handler pops its operands from the Frame's
// stack, converts them through the Vm and pushes at most one result. ExecuteSimpleOp dispatches on
// the opcode and returns false for a code it does not handle, leaving the stack as it was.
// Version-dependent results are chosen from f.version. The string actions count either ANSI bytes
// through the Vm's codec or UTF-16 units. Binary actions mostly pop the right-hand operand first,
// because it was pushed last.
std::vector<Value> PopArgs(Frame& f) {
    double n = f.PopNumber();
    // NaN, infinities, zero and negative counts all mean no arguments; a fraction truncates, so
    // 2.7 takes two.
    size_t count = std::isfinite(n) && n > 0 ? static_cast<size_t>(n) : 0;
    // Clamping to the stack size keeps a huge count from popping past the bottom: a count of 1000
    // over three values takes three.
    count = std::min(count, f.stack.size());
    std::vector<Value> args;
    args.reserve(count);
    // The top of the stack becomes args[0], so arguments are pushed last-first.
    for (size_t i = 0; i < count; ++i) args.push_back(f.Pop());
    return args;
}

std::u16string Units(const std::string& s) { return Utf8ToUtf16(s); }

// Character length as the SWF 4 string actions see it: ANSI bytes before SWF 6.
double StringLengthOf(Frame& f, const std::string& s, bool multibyte) {
    // Before SWF 6 the plain action counts the bytes of the codec's ANSI form, so a double-byte
    // character counts as two.
    if (f.version < 6 && !multibyte) return static_cast<double>(f.vm.Codec().Utf8ToAnsi(s).size());
    return static_cast<double>(Units(s).size());
}

std::string Extract(const std::string& s, double index, double count) {
    std::u16string u = Units(s);
    // The index is 1-based and truncated: "abcdef" with index 2 and count 3 starts at unit 1 and
    // gives "bcd". NaN, zero and negative indices start at the first unit.
    double start = std::isnan(index) ? 0 : std::max(0.0, std::trunc(index) - 1);
    // A start at or past the end gives an empty string instead of reaching substr.
    if (start >= static_cast<double>(u.size())) return {};
    size_t from = static_cast<size_t>(start);
    size_t len = u.size() - from;
    // A NaN or negative count takes everything to the end; otherwise the count is truncated and
    // capped at what remains.
    if (!std::isnan(count) && count >= 0) len = std::min(len, static_cast<size_t>(std::trunc(count)));
    return Utf16ToUtf8(std::u16string_view(u).substr(from, len));
}

std::string CodeToChar(Frame& f, double code, bool multibyte) {
    // Only the low 16 bits count, so 65601 (0x10041) gives "A" just like 65; code 0 gives the
    // empty string.
    auto c = static_cast<uint32_t>(ToUint32(code) & 0xFFFF);
    if (c == 0) return {};
    if (f.version < 6 && !multibyte) {
        std::string bytes;
        // Before SWF 6 a code above 0xFF becomes a lead byte and a trail byte, which the codec
        // decodes together as one double-byte ANSI character.
        if (c > 0xFF) bytes += static_cast<char>(c >> 8);
        bytes += static_cast<char>(c & 0xFF);
        return f.vm.Codec().AnsiToUtf8(bytes);
    }
    return Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(c)));
}

double CharToCode(Frame& f, const std::string& s, bool multibyte) {
    if (s.empty()) return 0;
    // Only the first byte of the ANSI form is read, as 0 to 255; the multibyte action and SWF 6
    // and later return the first UTF-16 unit instead.
    if (f.version < 6 && !multibyte) return static_cast<uint8_t>(f.vm.Codec().Utf8ToAnsi(s)[0]);
    return Units(s)[0];
}

void Arithmetic(Frame& f, uint8_t code) {
    // Both operands are popped first and converted left to right (valueOf order shows).
    Value bv = f.Pop();
    Value av = f.Pop();
    double a = f.vm.ToNumber(av);
    double b = f.vm.ToNumber(bv);
    switch (static_cast<Op>(code)) {
    case Op::Add: f.Push(Value::Number(a + b)); break;
    case Op::Subtract: f.Push(Value::Number(a - b)); break;
    case Op::Multiply: f.Push(Value::Number(a * b)); break;
    case Op::Divide:
        // Before SWF 5 dividing by zero pushes the text "#ERROR#". From SWF 5 the IEEE quotient is
        // pushed, so 4 / 0 gives Infinity and 0 / 0 gives NaN.
        if (b == 0 && f.version < 5) {
            f.Push(Value::String("#ERROR#"));
        } else {
            f.Push(Value::Number(a / b));
        }
        break;
    // fmod keeps the sign of the dividend, so -7 % 3 is -1, and a zero divisor gives NaN.
    case Op::Modulo: f.Push(Value::Number(std::fmod(a, b))); break;
    default: break;
    }
}

void BitOp(Frame& f, uint8_t code) {
    Value bv = f.Pop();
    Value av = f.Pop();
    int32_t a = f.vm.ToInt32(av);
    int32_t b = f.vm.ToInt32(bv);
    auto shift = static_cast<uint32_t>(b) & 31;
    double r = 0;
    switch (static_cast<Op>(code)) {
    case Op::BitAnd: r = a & b; break;
    case Op::BitOr: r = a | b; break;
    case Op::BitXor: r = a ^ b; break;
    // The shift runs on the unsigned value and is read back as signed, so 1 << 31 gives
    // -2147483648.
    case Op::BitLShift: r = static_cast<int32_t>(static_cast<uint32_t>(a) << shift); break;
    case Op::BitRShift: r = a >> shift; break;
    // The player hands the unsigned result back as a signed 32-bit number.
    case Op::BitURShift: r = static_cast<int32_t>(static_cast<uint32_t>(a) >> shift); break;
    default: break;
    }
    f.Push(Value::Number(r));
}

// Pushes a null end marker and then the keys in reverse, so the first key from EnumerableKeys ends
// on top and the null lies under the last one. A value that is not an object pushes only the
// marker.
void Enumerate(Frame& f, const Value& v) {
    Object* obj = v.IsObject() ? v.AsObject() : nullptr;
    f.Push(Value::Null());
    if (!obj) return;
    std::vector<std::string> keys = f.vm.EnumerableKeys(obj);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) f.Push(Value::String(*it));
}

// Pops the superclass, then the subclass. The subclass gets as its prototype a new Object made by
// vm.Make from the superclass's prototype, and that Object holds the superclass under a
// non-enumerable __constructor__. If either value is not an object, nothing changes and nothing is
// pushed.
void Extends(Frame& f) {
    Vm& vm = f.vm;
    Value superclass = f.Pop();
    Value subclass = f.Pop();
    Object* sub = subclass.AsObject();
    Object* sup = superclass.AsObject();
    if (!sub || !sup) return;
    Object* proto = vm.Make<Object>(vm.Get(sup, "prototype").AsObject());
    proto->Define("__constructor__", superclass, kDontEnum);
    vm.Set(sub, "prototype", Value::Obj(proto));
}

// The constructor is on top, then a count and that many interfaces. The interfaces are popped even
// when there is no prototype object, so the stack is consumed the same way either way. They are
// stored in pop order as an array under the prototype's non-enumerable __interfaces__.
void Implements(Frame& f) {
    Vm& vm = f.vm;
    Value ctor = f.Pop();
    std::vector<Value> interfaces = PopArgs(f);
    Object* target = ctor.AsObject() ? vm.Get(ctor.AsObject(), "prototype").AsObject() : nullptr;
    if (!target) return;
    ArrayObject* list = vm.NewArray();
    for (Value& v : interfaces) list->Push(std::move(v));
    target->Define("__interfaces__", Value::Obj(list), kDontEnum);
}

// One side of a string concatenation: an object whose valueOf gives an object
// joins as its text (an object with no valueOf at all joins as undefined).
std::string AddText(Vm& vm, const Value& original, const Value& primitive) {
    // ToPrimitive returning an object means no primitive was found, so the original object's
    // string form is used: "x" joined with a plain Object gives "x[object Object]".
    bool noPrimitive = original.IsObject() && primitive.IsObject();
    return vm.ToString(noPrimitive ? original : primitive);
}

}  // namespace

// Add2's addition, with b converted to a primitive before a. If either primitive is a string, the
// sides concatenate as text, so "1" and 2 give "12". Otherwise both add as numbers, so 1 and 2
// give 3 and 1 and undefined give NaN.
Value AddValues(Vm& vm, const Value& a, const Value& b) {
    Value pb = vm.ToPrimitive(b), pa = vm.ToPrimitive(a);
    if (pa.IsString() || pb.IsString()) return Value::String(AddText(vm, a, pa) + AddText(vm, b, pb));
    // An object that stays an object adds as NaN.
    return Value::Number(vm.ToNumber(pa.IsObject() ? Value::Number(NAN) : pa) +
                         vm.ToNumber(pb.IsObject() ? Value::Number(NAN) : pb));
}

bool ExecuteSimpleOp(Frame& f, uint8_t code) {
    Vm& vm = f.vm;
    switch (static_cast<Op>(code)) {
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide:
    case Op::Modulo: Arithmetic(f, code); break;
    case Op::Equals: {
        double b = f.PopNumber(), a = f.PopNumber();
        f.PushBool(a == b);
        break;
    }
    case Op::Less: {
        double b = f.PopNumber(), a = f.PopNumber();
        // A NaN side makes the result undefined from SWF 5 and 0 in SWF 4, instead of false.
        if (std::isnan(a) || std::isnan(b)) {
            f.Push(f.version < 5 ? Value::Number(0) : Value());
        } else {
            f.PushBool(a < b);
        }
        break;
    }
    case Op::And: {
        bool b = vm.ToBool(f.Pop()), a = vm.ToBool(f.Pop());
        f.PushBool(a && b);
        break;
    }
    case Op::Or: {
        bool b = vm.ToBool(f.Pop()), a = vm.ToBool(f.Pop());
        f.PushBool(a || b);
        break;
    }
    case Op::Not: f.PushBool(!vm.ToBool(f.Pop())); break;
    case Op::StringEquals: {
        std::string b = f.PopString(), a = f.PopString();
        f.PushBool(a == b);
        break;
    }
    case Op::StringLess:
    case Op::StringGreater: {
        // Ordering compares UTF-16 units one by one, so "B" sorts before "a" and a prefix sorts
        // before the longer string.
        std::u16string b = Units(f.PopString()), a = Units(f.PopString());
        f.PushBool(static_cast<Op>(code) == Op::StringLess ? a < b : a > b);
        break;
    }
    case Op::StringLength:
    case Op::MbStringLength:
        f.Push(Value::Number(StringLengthOf(f, f.PopString(), static_cast<Op>(code) == Op::MbStringLength)));
        break;
    case Op::StringExtract:
    case Op::MbStringExtract: {
        // The count is on top, then the index, then the string. The multibyte variant shares
        // Extract and also counts UTF-16 units.
        double count = f.PopNumber(), index = f.PopNumber();
        f.Push(Value::String(Extract(f.PopString(), index, count)));
        break;
    }
    case Op::StringAdd: {
        std::string b = f.PopString(), a = f.PopString();
        f.Push(Value::String(a + b));
        break;
    }
    case Op::CharToAscii:
    case Op::MbCharToAscii:
        f.Push(Value::Number(CharToCode(f, f.PopString(), static_cast<Op>(code) == Op::MbCharToAscii)));
        break;
    case Op::AsciiToChar:
    case Op::MbAsciiToChar:
        f.Push(Value::String(CodeToChar(f, f.PopNumber(), static_cast<Op>(code) == Op::MbAsciiToChar)));
        break;
    case Op::Pop: f.Pop(); break;
    case Op::ToInteger: {
        double n = f.PopNumber();
        // NaN gives 0. From SWF 5 the number wraps to a signed 32-bit integer, so 4294967297 gives
        // 1; SWF 4 only truncates toward zero, so -2.7 gives -2.
        f.Push(Value::Number(std::isnan(n) ? 0 : f.version >= 5 ? static_cast<double>(ToInt32(n)) : std::trunc(n)));
        break;
    }
    case Op::GetVariable: {
        std::string name = f.PopString();
        f.Push(GetVariable(f, name));
        break;
    }
    case Op::SetVariable: {
        Value v = f.Pop();
        SetVariable(f, f.PopString(), v);
        break;
    }
    case Op::DefineLocal: {
        Value v = f.Pop();
        DefineLocal(f, f.PopString(), v, false);
        break;
    }
    case Op::DefineLocal2: DefineLocal(f, f.PopString(), Value(), true); break;
    case Op::Delete: {
        std::string name = f.PopString();
        Value target = f.Pop();
        // A target that is not an object pushes false without calling Delete.
        f.Push(Value::Bool(target.AsObject() && vm.Delete(target.AsObject(), name)));
        break;
    }
    case Op::Delete2: f.Push(Value::Bool(DeleteVariable(f, f.PopString()))); break;
    case Op::Throw: vm.Throw(f.Pop());
    case Op::RandomNumber: {
        double max = f.PopNumber();
        int32_t m = ToInt32(max);
        // A maximum that is zero or negative after ToInt32 gives 0. Otherwise the result is
        // NextRandom modulo the maximum, so 10 gives 0 to 9.
        f.Push(Value::Number(m > 0 ? vm.NextRandom() % static_cast<uint32_t>(m) : 0));
        break;
    }
    case Op::GetTime: f.Push(Value::Number(std::floor(vm.HostEnv().Milliseconds()))); break;
    case Op::CallFunction: {
        std::string name = f.PopString();
        std::vector<Value> args = PopArgs(f);
        f.Push(CallNamedFunction(f, name, args));
        break;
    }
    case Op::CallMethod: {
        Value name = f.Pop();
        Value target = f.Pop();
        std::vector<Value> args = PopArgs(f);
        f.Push(CallMethodOn(f, target, name, args));
        break;
    }
    case Op::NewObject: {
        std::string name = f.PopString();
        std::vector<Value> args = PopArgs(f);
        f.Push(vm.Construct(vm.ToObject(GetVariable(f, name)), args));
        break;
    }
    case Op::NewMethod: {
        Value name = f.Pop();
        Value target = f.Pop();
        std::vector<Value> args = PopArgs(f);
        f.Push(ConstructNamed(f, target, name, args));
        break;
    }
    case Op::InitArray: {
        std::vector<Value> items = PopArgs(f);
        ArrayObject* array = vm.NewArray();
        for (Value& v : items) array->Push(std::move(v));
        f.Push(Value::Obj(array));
        break;
    }
    case Op::InitObject: {
        double n = f.PopNumber();
        // Written as !(n >= 0) so that NaN fails too; a fraction such as 1.5 passes and truncates
        // to one pair.
        if (!(n >= 0) || n * 2 > static_cast<double>(f.stack.size())) {
            f.Push(Value());  // more pairs than the stack holds: nothing is built
            break;
        }
        auto count = static_cast<size_t>(n);
        Object* obj = vm.NewObject();
        for (size_t i = 0; i < count; ++i) {
            // Each pair holds its value above its name.
            Value v = f.Pop();
            vm.Set(obj, f.PopString(), v);
        }
        f.Push(Value::Obj(obj));
        break;
    }
    case Op::TypeOf: f.Push(Value::String(vm.TypeOf(f.Pop()))); break;
    case Op::TargetPath: {
        Value v = f.Pop();
        ClipObject* clip = v.AsObject() ? v.AsObject()->AsClip() : nullptr;
        // Only a clip that LiveClip still resolves gets a path; non-clips, primitives and clips
        // LiveClip does not resolve push undefined.
        ClipId id = clip ? vm.LiveClip(clip) : kNoClip;
        f.Push(id ? Value::String(vm.TargetPath(id)) : Value());
        break;
    }
    case Op::Enumerate: {
        std::string name = f.PopString();
        Enumerate(f, GetVariable(f, name));
        break;
    }
    case Op::Enumerate2: Enumerate(f, f.Pop()); break;
    case Op::Add2: {
        Value b = f.Pop(), a = f.Pop();
        f.Push(AddValues(vm, a, b));
        break;
    }
    case Op::Less2: {
        Value b = f.Pop(), a = f.Pop();
        f.Push(vm.LessThan(a, b));
        break;
    }
    case Op::Greater: {
        Value b = f.Pop(), a = f.Pop();
        // Greater reuses LessThan with the operands swapped, so a > b is pushed as the result of b
        // < a.
        f.Push(vm.LessThan(b, a));
        break;
    }
    case Op::Equals2: {
        Value b = f.Pop(), a = f.Pop();
        f.PushBool(vm.LooseEquals(a, b));
        break;
    }
    case Op::StrictEquals: {
        Value b = f.Pop(), a = f.Pop();
        f.Push(Value::Bool(Vm::StrictEquals(a, b)));
        break;
    }
    case Op::ToNumber: f.Push(Value::Number(f.PopNumber())); break;
    case Op::ToString: f.Push(Value::String(f.PopString())); break;
    case Op::PushDuplicate: f.Push(f.Top()); break;
    case Op::StackSwap: {
        Value a = f.Pop(), b = f.Pop();
        f.Push(std::move(a));
        f.Push(std::move(b));
        break;
    }
    case Op::GetMember: {
        Value name = f.Pop();
        Value target = f.Pop();
        // The name goes through ToString, so a numeric name 0 reads the member "0".
        f.Push(vm.GetValueMember(target, vm.ToString(name)));
        break;
    }
    case Op::SetMember: {
        Value v = f.Pop();
        Value name = f.Pop();
        Value target = f.Pop();
        // A target that is not an object drops the assignment, but all three values are still
        // popped.
        if (Object* obj = target.AsObject()) vm.Set(obj, vm.ToString(name), v);
        break;
    }
    case Op::Increment: f.Push(Value::Number(f.PopNumber() + 1)); break;
    case Op::Decrement: f.Push(Value::Number(f.PopNumber() - 1)); break;
    case Op::InstanceOf: {
        Value ctor = f.Pop();
        Value obj = f.Pop();
        f.Push(Value::Bool(vm.InstanceOf(obj.AsObject(), ctor.AsObject())));
        break;
    }
    case Op::CastOp: {
        Value obj = f.Pop();
        Value ctor = f.Pop();
        // The object is on top with the constructor below it. The object is pushed back when it is
        // an instance, and null otherwise.
        f.Push(vm.InstanceOf(obj.AsObject(), ctor.AsObject()) ? obj : Value::Null());
        break;
    }
    case Op::ImplementsOp: Implements(f); break;
    case Op::Extends: Extends(f); break;
    case Op::BitAnd:
    case Op::BitOr:
    case Op::BitXor:
    case Op::BitLShift:
    case Op::BitRShift:
    case Op::BitURShift: BitOp(f, code); break;
    default: return false;
    }
    return true;
}

}  // namespace velmora::avm1
