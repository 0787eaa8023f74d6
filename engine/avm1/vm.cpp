/*
 * Implements the core of the ActionScript virtual machine: it builds _global and the built-in
 * prototypes, converts and compares values, reads and writes properties along prototype chains
 * (running getters, setters, watchers and __resolve), and calls and constructs functions. Entry
 * points such as RunActions, CallClipMethod, RunIntervals and RunSoundEvents all go through
 * Guarded, which starts the action and time budget for the outermost run only and turns script
 * throws and forced stops into a RunStatus. m_version may be changed by running code, so Call and
 * Guarded put it back afterwards. m_propertyCalls counts the getter, setter and watcher calls now
 * running. Collect marks everything reachable from the globals, clip objects, pending requests,
 * intervals and the block stack, and may only act while no run is active.
 */
#include "engine/avm1/vm.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "engine/avm1/builtins.h"
#include "engine/avm1/interpreter.h"

namespace velmora::avm1 {

namespace {

// Deeper prototype chains are treated as cycles.
constexpr int kMaxProtoDepth = 256;
// Getter, setter and watcher calls of one property nest at most this deep
// together; a deeper access reads or stores the property's value without calling.
constexpr int kMaxPropertyCallDepth = 65;
// Interfaces extending interfaces deeper than this are not followed.
constexpr int kMaxInterfaceNesting = 16;

// Steady-clock milliseconds from an unspecified epoch; only the difference from m_runStartMs is
// ever used.
double WallMilliseconds() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// m_version starts equal to the movie's version but follows SetVersion, while m_movieVersion stays
// fixed; built-ins are installed at once, so _global exists before any run.
Vm::Vm(Host& host, DisplayHost* display, int swfVersion, VmLimits limits)
    : m_host(host), m_display(display), m_limits(limits), m_movieVersion(swfVersion), m_version(swfVersion) {
    InstallBuiltins();
}

Vm::~Vm() = default;

void Vm::InstallBuiltins() {
    // Object.prototype gets no prototype, so every chain ends there; Function.prototype must exist
    // before the installers, because NewNative gives each native function that prototype.
    m_protos.object = Make<Object>(nullptr);
    m_protos.function = Make<Object>(m_protos.object);
    m_global = Make<Object>(nullptr);  // _global has no prototype: it prints as [type Object]
    InstallObjectBuiltins(*this);
    InstallArrayBuiltins(*this);
    InstallStringBuiltins(*this);
    InstallNumberBuiltins(*this);
    InstallDateBuiltins(*this);
    InstallGlobalFunctions(*this);
    InstallDisplayBuiltins(*this);
    InstallGeomBuiltins(*this);
    InstallFilterBuiltins(*this);
    InstallBitmapBuiltins(*this);
    InstallLoadVarsBuiltins(*this);
    InstallXmlBuiltins(*this);
    InstallNetBuiltins(*this);
    InstallNativeBuiltins(*this);
}

// --- allocation helpers ---

Object* Vm::NewObject() { return Make<Object>(m_protos.object); }

// The prototype is read at call time, so an array made before m_protos.array is set gets no
// prototype.
ArrayObject* Vm::NewArray() { return Make<ArrayObject>(m_protos.array); }

// With a prototype, the two are linked both ways: "prototype" cannot be deleted or enumerated,
// while "constructor" is only hidden from for-in. Without one, neither link is made.
FunctionObject* Vm::NewNative(NativeFunction fn, Object* prototype) {
    auto* f = Make<FunctionObject>(m_protos.function, std::move(fn));
    if (prototype) {
        f->Define("prototype", Value::Obj(prototype), kDontEnum | kDontDelete);
        prototype->Define("constructor", Value::Obj(f), kDontEnum);
    }
    return f;
}

// The header's default flags are kDontEnum, so methods added this way stay out of for-in.
FunctionObject* Vm::Method(Object* target, std::string_view name, NativeFunction fn, uint16_t flags) {
    FunctionObject* f = NewNative(std::move(fn));
    target->Define(name, Value::Obj(f), flags);
    return f;
}

// The constructor is hidden from for-in on _global, or on `target` when one is given.
FunctionObject* Vm::Class(std::string_view name, NativeFunction ctor, Object* prototype, Object* target) {
    FunctionObject* f = NewNative(std::move(ctor), prototype);
    (target ? target : m_global)->Define(name, Value::Obj(f), kDontEnum);
    return f;
}

// Until Error's prototype is set, errors inherit from Object.prototype; "message" is stored under
// the current version's name rules.
Object* Vm::NewError(std::string_view message) {
    Object* e = Make<Object>(m_protos.error ? m_protos.error : m_protos.object);
    e->SetOwn("message", Value::String(std::string(message)), m_version);
    return e;
}

// --- conversions ---

Value Vm::ToPrimitive(const Value& v, bool preferString) {
    // The player asks one method only (toString for string hints and, from SWF 6 on,
    // for dates; else valueOf) and keeps an object answer; callers read that as NaN or text.
    Object* obj = v.AsObject();
    // Primitives pass through unchanged; no method is called.
    if (!obj) return v;
    // For example, a Date asks valueOf under SWF 5 and toString from SWF 6 on; every other object
    // asks toString only when the caller prefers strings.
    bool stringFirst = preferString || (obj->Kind() == ObjectKind::Date && m_version >= 6);
    // The player's own lookup: a missing method is not asked of __resolve.
    Value fn = GetFrom(obj, stringFirst ? "toString" : "valueOf", v, nullptr, false);
    if (!fn.AsObject() || !fn.AsObject()->AsFunction()) return {};  // no primitive value at all
    // The answer is returned even when it is an object; ToNumber and LooseEquals check for that.
    return Call(fn.AsObject(), v, {});
}

double Vm::ToNumber(const Value& v) {
    if (v.IsObject()) {
        Value p = ToPrimitive(v);
        // For example, an object whose valueOf returns `this` converts to NaN.
        return p.IsObject() ? std::numeric_limits<double>::quiet_NaN() : PrimitiveToNumber(p, m_version);
    }
    return PrimitiveToNumber(v, m_version);
}

std::string Vm::ToString(const Value& v) {
    Object* obj = v.AsObject();
    if (!obj) return PrimitiveToString(v, m_version);
    // A clip converts to its target path, looked up again through LiveClip; if no clip holds that
    // path any more, the result is the empty string.
    if (ClipObject* clip = obj->AsClip()) {
        ClipId id = LiveClip(clip);
        return id ? TargetPath(id) : std::string();
    }
    // Unlike ToPrimitive, this uses Get, so __resolve may supply the toString.
    Value fn = Get(obj, "toString");
    if (fn.AsObject() && fn.AsObject()->AsFunction()) {
        // Only a string answer counts; any other makes the object print as its type.
        Value r = Call(fn.AsObject(), v, {});
        if (r.IsString()) return r.AsString();
    }
    return obj->AsFunction() ? "[type Function]" : "[type Object]";
}

// The player boxes a primitive with whatever its class's global name holds at that
// moment (found through _global's prototypes and getters, never __resolve),
// constructed with the value: a script may replace String, Number or Boolean, and
// anything that constructs no object leaves the value unboxed.
Object* Vm::ToObject(const Value& v) {
    // Only strings, numbers and booleans are boxed; undefined and null give nullptr.
    const char* className = nullptr;
    switch (v.Type()) {
    case ValueType::Object: return v.AsObject();
    case ValueType::String: className = "String"; break;
    case ValueType::Number: className = "Number"; break;
    case ValueType::Boolean: className = "Boolean"; break;
    default: return nullptr;
    }
    const Value ctor = GetFrom(m_global, className, Value::Obj(m_global), nullptr, false);
    // Construct returns undefined for anything that is not a function, so if a script has set
    // `String = 5`, a string stays unboxed and the caller gets nullptr.
    return Construct(ctor.AsObject(), std::span<const Value>(&v, 1)).AsObject();
}

// No conversion is done: values of different types are never strictly equal.
bool Vm::StrictEquals(const Value& a, const Value& b) {
    if (a.Type() != b.Type()) return false;
    switch (a.Type()) {
    case ValueType::Undefined:
    case ValueType::Null: return true;
    case ValueType::Boolean: return a.AsBool() == b.AsBool();
    // The player's strict equality holds for NaN and NaN.
    case ValueType::Number: return a.AsNumber() == b.AsNumber() || (std::isnan(a.AsNumber()) && std::isnan(b.AsNumber()));
    case ValueType::String: return a.AsString() == b.AsString();
    case ValueType::Object: {
        ClipObject* ca = a.AsObject()->AsClip();
        ClipObject* cb = b.AsObject()->AsClip();
        // Two distinct script objects of the same display object count as equal; objects whose
        // Clip() is zero compare by identity only.
        if (ca && cb && ca->Clip() && ca->Clip() == cb->Clip()) return true;
        return a.AsObject() == b.AsObject();
    }
    }
    return false;
}

// Numbers are handled first, so the SWF-version NaN rule applies before the same-type shortcut.
bool Vm::LooseEquals(const Value& a, const Value& b) {
    if (a.IsNumber() && b.IsNumber()) {
        // Up to SWF 6, NaN equals NaN here too.
        if (m_version < 7 && std::isnan(a.AsNumber()) && std::isnan(b.AsNumber())) return true;
        return a.AsNumber() == b.AsNumber();
    }
    // Same-type non-numbers fall back to strict equality; the same-type object case below then
    // only meets mixed pairs.
    if (a.Type() == b.Type()) return StrictEquals(a, b);
    // undefined == null is true, but neither equals any other value (checked below).
    if (a.IsNullish() && b.IsNullish()) return true;
    // An object is compared by its primitive value, which may itself be undefined.
    if (a.IsObject() != b.IsObject()) {
        // For example, new Number(3) == "3": valueOf gives 3, then 3 == "3" recurses into the
        // number–string case and is true.
        Value pa = a.IsObject() ? ToPrimitive(a) : a;
        Value pb = b.IsObject() ? ToPrimitive(b) : b;
        if (pa.IsObject() || pb.IsObject()) return false;
        return LooseEquals(pa, pb);
    }
    if (a.IsNullish() || b.IsNullish()) return false;
    // Booleans become 1 or 0 and are compared again: true == "1" becomes 1 == "1", then 1 == 1.
    if (a.IsBool()) return LooseEquals(Value::Number(a.AsBool() ? 1 : 0), b);
    if (b.IsBool()) return LooseEquals(a, Value::Number(b.AsBool() ? 1 : 0));
    // Strings convert by the version's number rules, so the result for text such as "" may differ
    // between SWF versions.
    if (a.IsNumber() && b.IsString()) return a.AsNumber() == PrimitiveToNumber(b, m_version);
    if (a.IsString() && b.IsNumber()) return PrimitiveToNumber(a, m_version) == b.AsNumber();
    return false;
}

// The result is Bool, or undefined when either side converts to NaN; the caller decides what
// undefined means.
Value Vm::LessThan(const Value& a, const Value& b) {
    // An object that stays an object (valueOf gives it back) makes the comparison
    // false at once; the right side is not even converted then. A display object
    // compares as NaN instead.
    Value pa = ToPrimitive(a);
    if (pa.IsObject() && !pa.AsObject()->AsClip()) return Value::Bool(false);
    Value pb = ToPrimitive(b);
    if (pb.IsObject() && !pb.AsObject()->AsClip()) return Value::Bool(false);
    if (pa.IsString() && pb.IsString()) {
        // Two strings compare by UTF-16 code units, so "Z" < "a" because 0x5A is less than 0x61.
        return Value::Bool(Utf8ToUtf16(pa.AsString()) < Utf8ToUtf16(pb.AsString()));
    }
    // Mixed or non-string operands compare as numbers: "10" < 9 becomes 10 < 9, which is false.
    double x = PrimitiveToNumber(pa, m_version);
    double y = PrimitiveToNumber(pb, m_version);
    if (std::isnan(x) || std::isnan(y)) return {};
    return Value::Bool(x < y);
}

std::string Vm::TypeOf(const Value& v) {
    switch (v.Type()) {
    case ValueType::Undefined: return "undefined";
    case ValueType::Null: return "null";
    case ValueType::Boolean: return "boolean";
    case ValueType::Number: return "number";
    case ValueType::String: return "string";
    case ValueType::Object: {
        ClipObject* clip = v.AsObject()->AsClip();
        // A clip object that no longer resolves to a live clip still reports "movieclip"; live
        // ones report their object's own TypeOf.
        if (clip && !LiveClip(clip)) return "movieclip";
        return std::string(v.AsObject()->TypeOf());
    }
    }
    return "undefined";
}

// --- properties ---

Value Vm::Get(Object* obj, std::string_view name) { return GetFrom(obj, name, Value::Obj(obj)); }

// The object is first redirected to the live clip with the same path, and __proto__ is answered
// before any chain walk. Each chain level is checked for an own slot first, then a native
// property, and the first hit wins. `foundIn` receives the level that answered, which Call uses as
// `home` for super.
Value Vm::GetFrom(Object* obj, std::string_view name, const Value& thisValue, Object** foundIn, bool resolve) {
    obj = Redirect(obj);
    if (!obj) return {};
    if (IsProtoName(name)) return obj->ProtoValue();
    int depth = 0;
    for (Object* o = obj; o && depth < kMaxProtoDepth; o = o->Proto(), ++depth) {
        if (Property* p = o->FindOwn(name, m_version)) {
            if (foundIn) *foundIn = o;
            if (!p->IsVirtual()) return p->value;
            if (PropertyCallsRunning(o, name) >= kMaxPropertyCallDepth) return p->value;
            // The getter gets the original receiver as this, not the prototype `o` it was found
            // on.
            return RunPropertyCall(o, name, p->getter, thisValue, {});
        }
        Value out;
        if (o->GetNative(*this, name, out)) {
            if (foundIn) *foundIn = o;
            return out;
        }
    }
    // __resolve is asked only after the whole chain misses. Excluding its own name stops a lookup
    // of "__resolve" from calling __resolve. It receives the missing name as its only argument.
    if (resolve && name != "__resolve") {
        Value resolve = GetFrom(obj, "__resolve", thisValue);
        if (resolve.AsObject() && resolve.AsObject()->AsFunction()) {
            Value arg = Value::String(std::string(name));
            return Call(resolve.AsObject(), thisValue, std::span<const Value>(&arg, 1));
        }
    }
    return {};
}

int Vm::PropertyCallsRunning(Object* owner, std::string_view name) const {
    // The key folds the name's case below SWF 7, so "X" and "x" share one count exactly when
    // lookups ignore case.
    auto it = m_propertyCalls.find({owner, CaseSensitive() ? std::string(name) : FoldCase(name)});
    return it == m_propertyCalls.end() ? 0 : it->second;
}

Value Vm::RunPropertyCall(Object* owner, std::string_view name, Object* fn, const Value& thisValue,
                          std::span<const Value> args) {
    std::pair<Object*, std::string> key{owner, CaseSensitive() ? std::string(name) : FoldCase(name)};
    // The count rises before the call and falls on every exit, including a throw or abort. Entries
    // are erased at zero, so the map only ever holds calls now running.
    ++m_propertyCalls[key];
    auto leave = [&] {
        if (--m_propertyCalls[key] == 0) m_propertyCalls.erase(key);
    };
    Value r;
    try {
        r = Call(fn, thisValue, args);
    } catch (...) {
        leave();
        throw;
    }
    leave();
    return r;
}

// Callers pass an owner on which FindOwn has just found `name` as a virtual property.
void Vm::SetVirtual(Object* owner, Object* target, std::string_view name, const Value& v) {
    Property* p = owner->FindOwn(name, m_version);
    // The setter runs with the target as this, so a setter on a prototype acts on the instance. A
    // getter-only property, or one past the nesting limit, still has its value stored below.
    if (p->setter && PropertyCallsRunning(owner, name) < kMaxPropertyCallDepth)
        RunPropertyCall(owner, name, p->setter, Value::Obj(target), std::span<const Value>(&v, 1));
    // Stored after the setter returns, so the outermost assignment is the one kept.
    if (Property* after = owner->FindOwn(name, m_version); after && after->IsVirtual()) after->value = v;
}

Value Vm::GetValueMember(const Value& target, std::string_view name) {
    if (target.IsObject()) return Get(target.AsObject(), name);
    Object* boxed = ToObject(target);
    // The boxed object is used only for the lookup: getters and methods see the primitive as this.
    // Failed boxing gives undefined.
    return boxed ? GetFrom(boxed, name, target) : Value();
}

void Vm::Set(Object* obj, std::string_view name, const Value& value) {
    obj = Redirect(obj);
    if (!obj) return;
    Value v = value;
    // Only the first watcher whose name matches runs; the loop always breaks after it. Its
    // callback and userData are copied before the call.
    for (size_t i = 0; i < obj->Watchers().size(); ++i) {
        auto& w = obj->Watchers()[i];
        if (!NamesEqual(w.name, name, CaseSensitive())) continue;
        // At the nesting limit no watcher runs and the value is stored as given.
        if (PropertyCallsRunning(obj, name) >= kMaxPropertyCallDepth) break;
        Object* callback = w.callback;
        Value userData = w.userData;
        Property* existing = obj->FindOwn(name, m_version);
        // A virtual or missing property reports undefined as its old value; the getter is not run
        // for this.
        Value old = IsProtoName(name)                        ? obj->ProtoValue()
                    : existing && !existing->IsVirtual() ? existing->value
                                                         : Value();
        Value args[4] = {Value::String(std::string(name)), old, v, userData};
        // The watcher is called with name, old value, new value and userData, with obj as this.
        // Its return value is what gets stored, so a watcher that returns nothing stores
        // undefined.
        v = RunPropertyCall(obj, name, callback, Value::Obj(obj), args);
        break;
    }
    // __proto__ is stored directly, after any watcher has had its say.
    if (IsProtoName(name)) {
        obj->SetProtoValue(std::move(v));
        return;
    }
    if (ArrayObject* array = obj->AsArray()) array->NoteAssignment(name);
    if (Property* p = obj->FindOwn(name, m_version)) {
        if (p->IsVirtual()) {
            SetVirtual(obj, obj, name, v);
        } else if (!(p->flags & kReadOnly)) {
            p->value = v;
        }
        return;
    }
    if (obj->SetNative(*this, name, v)) return;
    int depth = 0;
    // Only a virtual property on a prototype takes the assignment. The first plain one found stops
    // the search, and the value becomes an own slot that shadows it: with proto.x = 1, obj.x = 2
    // creates obj's own x.
    for (Object* o = obj->Proto(); o && depth < kMaxProtoDepth; o = o->Proto(), ++depth) {
        if (Property* p = o->FindOwn(name, m_version)) {
            if (p->IsVirtual()) {
                SetVirtual(o, obj, name, v);
                return;
            }
            break;
        }
    }
    obj->SetOwn(name, v, m_version);
}

bool Vm::HasOwn(Object* obj, std::string_view name) {
    if (!obj) return false;
    // Every object holds its __proto__ itself until a script deletes it.
    if (IsProtoName(name)) return !obj->ProtoValue().IsUndefined();
    return obj->FindOwn(name, m_version) || obj->HasNative(*this, name);
}

// The chain is walked with the same depth bound as lookups, so a cyclic chain ends after 256
// levels.
bool Vm::Has(Object* obj, std::string_view name) {
    int depth = 0;
    for (Object* o = obj; o && depth < kMaxProtoDepth; o = o->Proto(), ++depth)
        if (HasOwn(o, name)) return true;
    return false;
}

bool Vm::Delete(Object* obj, std::string_view name) {
    if (!obj) return false;
    // Deleting __proto__ always succeeds and just clears the stored value; other names go through
    // DeleteOwn.
    if (IsProtoName(name)) {
        obj->SetProtoValue(Value());
        return true;
    }
    return obj->DeleteOwn(name, m_version);
}

std::vector<std::string> Vm::EnumerableKeys(Object* obj) {
    std::vector<std::string> keys;
    std::unordered_set<std::string> seen;
    auto add = [&](const std::string& k) {
        // Keys are folded below SWF 7, so names differing only in case are listed once, with the
        // spelling met first (the own object's).
        std::string key = CaseSensitive() ? k : FoldCase(k);
        if (seen.insert(key).second) keys.push_back(k);
    };
    // Own names in creation order, then each prototype's; the loop visits them
    // from the end, so inherited names come first and the newest own name last but one.
    int depth = 0;
    for (Object* o = obj; o && depth < kMaxProtoDepth; o = o->Proto(), ++depth) {
        std::vector<std::string> native;
        o->NativeKeys(*this, native);
        for (const std::string& k : native) add(k);
        // A version flag hides a property from lookups only: for-in still lists it.
        for (const Property& p : o->Slots()) {
            // A hidden name is still marked as seen, so an enumerable prototype property with the
            // same name is not listed either.
            if (p.flags & kDontEnum) {
                seen.insert(CaseSensitive() ? p.name : FoldCase(p.name));  // hides inherited ones
                continue;
            }
            add(p.name);
        }
    }
    // For example, with own a then b and inherited c, the list before reversing is [a, b, c], and
    // the result is [c, b, a].
    std::reverse(keys.begin(), keys.end());
    return keys;
}

bool Vm::InstanceOf(Object* obj, Object* ctor) {
    if (!obj || !ctor) return false;
    Value proto = Get(ctor, "prototype");
    Object* target = proto.AsObject();
    // The walk starts at obj's prototype, not at obj itself; a ctor whose "prototype" is not an
    // object matches nothing.
    return target && ChainReaches(obj->Proto(), target, ctor, 0);
}

bool Vm::ChainReaches(Object* start, Object* target, Object* ctor, int nesting) {
    int depth = 0;
    for (Object* o = start; o && depth < kMaxProtoDepth; o = o->Proto(), ++depth) {
        if (o == target) return true;
        // Interfaces from `implements` count too, and so do the interfaces they extend.
        Value ifaces = Get(o, "__interfaces__");
        ArrayObject* list = ifaces.AsObject() ? ifaces.AsObject()->AsArray() : nullptr;
        if (!list) continue;
        for (const Value& iface : list->Values()) {
            Object* i = iface.AsObject();
            if (!i) continue;
            if (i == ctor) return true;
            Object* ip = Get(i, "prototype").AsObject();
            // Each interface's own prototype chain is searched in turn, with nesting capped at 16,
            // so interfaces that extend each other in a circle end too.
            if (ip && nesting < kMaxInterfaceNesting && ChainReaches(ip, target, ctor, nesting + 1)) return true;
        }
    }
    return false;
}

// --- calls ---

namespace {

// One level of script or native call within the recursion limit, undone however it ends.
class CallDepthGuard {
public:
    // The check runs before the increment: with limit 256, depth can reach 255, and the next call
    // throws. A constructor that throws leaves depth unchanged, because the destructor never runs.
    CallDepthGuard(int& depth, int limit) : m_depth(depth) {
        if (depth + 1 >= limit) throw ScriptAbort{};
        ++m_depth;
    }
    ~CallDepthGuard() { --m_depth; }
    CallDepthGuard(const CallDepthGuard&) = delete;
    CallDepthGuard& operator=(const CallDepthGuard&) = delete;

private:
    int& m_depth;
};

}  // namespace

void Vm::CountActions(uint64_t n) {
    m_actionCount += n;
    if (m_actionCount > m_limits.maxActionsPerRun) throw ScriptAbort{};
    // The clock is read only when this step carried the low 16 bits past a multiple of 65536: from
    // 65530 adding 10 gives 65540, whose low bits are 4, less than 10. This keeps clock reads to
    // about one per 65536 actions.
    if ((m_actionCount & 0xFFFF) < n && WallMilliseconds() - m_runStartMs > m_limits.maxRunMilliseconds)
        throw ScriptAbort{};
}

Value Vm::Call(Object* function, const Value& thisValue, std::span<const Value> args, Object* home) {
    FunctionObject* f = function ? function->AsFunction() : nullptr;
    // A non-function gives undefined without counting depth.
    if (!f) return {};
    CallDepthGuard depth(m_callDepth, m_limits.maxRecursion);
    // The callee may change the version through SetVersion; the caller's version is put back
    // whether the call returns or throws.
    int savedVersion = m_version;
    Value result;
    try {
        if (f->Native()) {
            // The false flag tells the native it is not being called as a constructor.
            CallContext ctx{thisValue, args, f, false};
            result = f->Native()(*this, ctx);
        } else {
            result = Interpreter::RunFunction(*this, f, thisValue, args, home);
        }
    } catch (...) {
        m_version = savedVersion;
        throw;
    }
    m_version = savedVersion;
    return result;
}

Value Vm::Construct(Object* ctorObj, std::span<const Value> args) {
    FunctionObject* ctor = ctorObj ? ctorObj->AsFunction() : nullptr;
    if (!ctor) return {};
    Value protoValue = Get(ctor, "prototype");
    // A primitive prototype becomes the new object's __proto__ as it is; none gives Object's.
    Object* proto = protoValue.IsUndefined() ? m_protos.object : protoValue.AsObject();
    // A script subclass of Array gets array storage; its super() fills it.
    bool arrayLike = false;
    int depth = 0;
    // The chain is searched for Array.prototype, so a subclass several levels below Array still
    // gets array storage.
    for (Object* o = proto; o && depth < kMaxProtoDepth && !arrayLike; o = o->Proto(), ++depth)
        arrayLike = o == m_protos.array;
    // Native constructors always get a plain object, even on Array's chain.
    Object* obj = arrayLike && !ctor->Native() ? Make<ArrayObject>(proto) : Make<Object>(proto);
    if (!proto && !protoValue.IsUndefined()) obj->SetProtoValue(protoValue);
    obj->Define("__constructor__", Value::Obj(ctor), kDontEnum);
    // Before SWF 7 the instance also gets its own "constructor"; from SWF 7 on, it finds that name
    // through its prototype.
    if (m_version < 7) obj->Define("constructor", Value::Obj(ctor), kDontEnum);
    Value thisValue = Value::Obj(obj);
    if (ctor->Native()) {
        // Script constructors count depth inside Call; this native path counts it itself.
        CallDepthGuard depth(m_callDepth, m_limits.maxRecursion);
        CallContext ctx{thisValue, args, ctor, true};
        const Value r = ctor->Native()(*this, ctx);
        // Such a constructor may also refuse: `new` then gives undefined (BitmapData too large).
        if (ctor->m_makesOwnObject && (r.IsObject() || r.IsUndefined())) return r;
        // For other natives the return value is ignored, and the new object is the result.
        return thisValue;
    }
    // The new object's prototype is passed as `home`, so super inside the constructor starts
    // looking there. A script constructor's return value is dropped.
    Call(ctor, thisValue, args, obj->Proto());
    return thisValue;
}

Value Vm::CallSuperConstructor(Object* ctorObj, const Value& thisValue, std::span<const Value> args, Object* home) {
    FunctionObject* ctor = ctorObj ? ctorObj->AsFunction() : nullptr;
    // Script constructors and non-functions go through an ordinary Call on the existing this.
    if (!ctor || !ctor->Native()) return Call(ctorObj, thisValue, args, home);
    CallDepthGuard depth(m_callDepth, m_limits.maxRecursion);
    // The native runs in constructor mode on the object that already exists, and its return value
    // is passed back as is.
    CallContext ctx{thisValue, args, ctor, true, true};
    return ctor->Native()(*this, ctx);
}

Value Vm::CallMethod(const Value& target, std::string_view name, std::span<const Value> args) {
    Object* obj = target.IsObject() ? target.AsObject() : ToObject(target);
    if (!obj) return {};
    Object* home = nullptr;
    // Primitives are boxed only for the lookup; the method runs with the original target as this,
    // and with `home` set to the level that held it. A missing method makes Call return undefined.
    Value fn = GetFrom(obj, name, target, &home);
    return Call(fn.AsObject(), target, args, home);
}

// --- entry points ---

RunStatus Vm::RunActions(std::span<const uint8_t> bytes, int swfVersion, ClipId clip) {
    // The bytes are copied, so the caller's buffer may go away once this returns.
    auto code = std::make_shared<CodeBlock>();
    code->bytes.assign(bytes.begin(), bytes.end());
    code->swfVersion = swfVersion;
    return RunActions(std::move(code), clip);
}

RunStatus Vm::RunActions(std::shared_ptr<const CodeBlock> code, ClipId clip) {
    if (!code) return RunStatus::Completed;
    // A zero clip id runs on the root; otherwise the clip's object is created on first use.
    Object* target = clip ? static_cast<Object*>(ObjectForClip(clip)) : RootObject();
    return Guarded([&] { Interpreter::RunBlock(*this, std::move(code), target); });
}

RunStatus Vm::CallClipMethod(ClipId clip, std::string_view name, std::span<const Value> args) {
    ClipObject* obj = ObjectForClip(clip);
    // A clip with no object is reported as completed, and nothing runs.
    if (!obj) return RunStatus::Completed;
    return Guarded([&] { CallMethod(Value::Obj(obj), name, args); });
}

Value Vm::CallValue(const Value& function, const Value& thisValue, std::span<const Value> args) {
    Value r;
    // The status is dropped: after a throw or stop, r keeps its default undefined.
    Guarded([&] { r = Call(function.AsObject(), thisValue, args); });
    return r;
}

void Vm::ReportUncaught(const Value& value) {
    // The player's own trace line for an exception nobody caught.
    std::string text;
    // Converting the value may run a script toString that throws or stops; then the warning goes
    // out with empty text.
    try {
        text = ToString(value);
    } catch (const ScriptThrow&) {
    } catch (const ScriptAbort&) {
    }
    m_host.Trace("Warning: Uncaught exception, " + text);
}

RunStatus Vm::Guarded(const std::function<void()>& body) {
    // Only the outermost run starts the budget; scripts called from scripts share it.
    if (m_runDepth == 0) {
        m_actionCount = 0;
        m_runStartMs = WallMilliseconds();
    }
    ++m_runDepth;
    int savedVersion = m_version;
    int savedDepth = m_callDepth;
    RunStatus status = RunStatus::Completed;
    try {
        body();
    } catch (const ScriptThrow& t) {
        status = RunStatus::UncaughtException;
        // Only the outermost run writes the warning; a nested Guarded run reports just the status
        // to its caller.
        if (m_runDepth == 1) ReportUncaught(t.value);
    } catch (const ScriptAbort&) {
        status = RunStatus::Aborted;
    }
    m_version = savedVersion;
    // Call depth is put back too, so a stopped run cannot leave later runs with less room.
    m_callDepth = savedDepth;
    --m_runDepth;
    return status;
}

// --- intervals ---

int Vm::AddInterval(Value function, Value thisValue, std::string method, double ms, std::vector<Value> args,
                    bool once) {
    // Ids start at 1 and only increase, so a cleared id is never handed out again.
    int id = m_nextInterval++;
    double now = m_host.Milliseconds();
    // Periods below 1 ms become 1: setInterval(f, 0) fires at most once per RunIntervals call, one
    // millisecond after it is added.
    double period = std::max(ms, 1.0);
    m_intervals[id] = Interval{std::move(function), std::move(thisValue), std::move(method), period, now + period,
                               std::move(args), once};
    return id;
}

void Vm::ClearInterval(int id) { m_intervals.erase(id); }

void Vm::RunIntervals() {
    double now = m_host.Milliseconds();
    // Due ids are gathered before any callback runs, so callbacks may add or clear intervals
    // without upsetting the walk.
    std::vector<int> due;
    for (auto& [id, iv] : m_intervals)
        if (iv.nextMs <= now) due.push_back(id);
    for (int id : due) {
        auto it = m_intervals.find(id);
        if (it == m_intervals.end()) continue;  // cleared by an earlier callback
        // The next time counts from now, not from the missed time: with period 100, due at 1000
        // and run at 1350, it fires once and is next due at 1450.
        it->second.nextMs = now + it->second.periodMs;
        // The copy keeps the callback's data alive even when a one-shot entry is erased, or the
        // callback clears its own interval.
        Interval iv = it->second;
        if (iv.once) m_intervals.erase(it);
        Guarded([&] {
            // Without a method name the function is called with undefined as this; with one, the
            // method is looked up on thisValue when it fires.
            if (iv.method.empty()) {
                Call(iv.function.AsObject(), Value(), iv.args);
            } else {
                CallMethod(iv.thisValue, iv.method, iv.args);
            }
        });
    }
}

// --- collection ---

void Vm::Mark(Object* root, std::vector<Object*>& work) {
    // The explicit worklist keeps deep object graphs from deepening the C++ stack; TraceRefs
    // pushes each object's references.
    if (root && !root->m_marked) work.push_back(root);
    while (!work.empty()) {
        Object* o = work.back();
        work.pop_back();
        if (!o || o->m_marked) continue;
        o->m_marked = true;
        o->TraceRefs(work);
    }
}

void Vm::Collect() {
    // While any guarded run is active, nothing is freed.
    if (m_runDepth > 0) return;
    std::vector<Object*> work;
    Object* roots[] = {m_global, m_protos.object, m_protos.function, m_protos.array, m_protos.string,
                       m_protos.number, m_protos.boolean, m_protos.date, m_protos.error, m_protos.movieClip,
                       m_protos.button, m_protos.textField};
    for (Object* r : roots) Mark(r, work);
    Mark(m_rootFallback, work);
    for (auto& [id, obj] : m_clipObjects) Mark(obj, work);
    for (auto& [name, ctor] : m_registeredClasses) Mark(ctor, work);
    for (auto& [id, target] : m_dataRequests) Mark(target, work);
    for (auto& [id, wait] : m_fileDialogs) Mark(wait.asker, work);
    for (auto& [sound, voice] : m_soundWatches) Mark(sound, work);
    for (const Value& v : m_blockStack) Mark(v.AsObject(), work);
    for (auto& [id, iv] : m_intervals) {
        Mark(iv.function.AsObject(), work);
        Mark(iv.thisValue.AsObject(), work);
        for (const Value& a : iv.args) Mark(a.AsObject(), work);
    }
    // Destroying the unique_ptr frees each unmarked object; then the marks on survivors are
    // cleared for the next collection.
    std::erase_if(m_heap, [](const std::unique_ptr<Object>& o) { return !o->m_marked; });
    for (auto& o : m_heap) o->m_marked = false;
}

void Vm::WatchSound(Object* sound, uint64_t voice) {
    // An object keeps at most one watch; voice 0 only removes it.
    std::erase_if(m_soundWatches, [&](const auto& watch) { return watch.first == sound; });
    if (voice) m_soundWatches.emplace_back(sound, voice);
}

void Vm::RunSoundEvents() {
    if (!m_sounds || m_soundWatches.empty()) return;
    std::vector<Object*> done;
    // Only a sound that played to its end is complete; a stopped one just goes.
    std::erase_if(m_soundWatches, [&](const auto& watch) {
        const SoundHost::VoiceState state = m_sounds->StateOf(watch.second);
        if (state == SoundHost::VoiceState::Ended) done.push_back(watch.first);
        return state != SoundHost::VoiceState::Playing;
    });
    // Callbacks run after the list is pruned, so one may start a new watch; each runs in its own
    // Guarded run.
    for (Object* sound : done) Guarded([&] { CallMethod(Value::Obj(sound), "onSoundComplete", {}); });
}

void Vm::SetScriptLimits(int maxRecursion, double timeoutSeconds) {
    // Values of zero or less keep the current limit; a 15-second timeout becomes 15000 ms.
    if (maxRecursion > 0) m_limits.maxRecursion = maxRecursion;
    if (timeoutSeconds > 0) m_limits.maxRunMilliseconds = timeoutSeconds * 1000;
}

uint32_t Vm::NextRandom() {
    // xorshift64*: fast, and independent between players.
    m_randomState ^= m_randomState >> 12;
    m_randomState ^= m_randomState << 25;
    m_randomState ^= m_randomState >> 27;
    // The upper 32 bits of the multiplied state are returned; the state lives in each Vm, so two
    // players draw separate sequences.
    return static_cast<uint32_t>((m_randomState * 2685821657736338717ULL) >> 32);
}

FunctionObject* Vm::RegisteredClass(std::string_view linkageId) const {
    // The lookup is by exact name in every SWF version; std::less<> lets the string_view be used
    // without a copy.
    auto it = m_registeredClasses.find(linkageId);
    return it == m_registeredClasses.end() ? nullptr : it->second;
}

}  // namespace velmora::avm1
