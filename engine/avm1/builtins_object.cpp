// Object, Function, Error, ASSetPropFlags and AsBroadcaster.
#include <cmath>

#include "engine/avm1/builtins.h"

namespace velmora::avm1 {

namespace {

// Any function `this` reports "[type Function]". Every other `this`, including a primitive or a
// missing one, reports "[object Object]". toLocaleString shares this.
Value ObjectToString(Vm&, CallContext& c) {
    Object* o = c.thisValue.AsObject();
    return Value::String(o && o->AsFunction() ? "[type Function]" : "[object Object]");
}

Value AddProperty(Vm& vm, CallContext& c) {
    Object* o = c.thisValue.AsObject();
    std::string name = StringArg(vm, c, 0);
    Object* getter = c.Arg(1).AsObject();
    Value setterValue = c.Arg(2);
    // The call fails, and nothing is changed, unless `this` is an object, the name is non-empty
    // and the getter is a function.
    if (!o || name.empty() || !getter || !getter->AsFunction()) return Value::Bool(false);
    Object* setter = setterValue.AsObject() && setterValue.AsObject()->AsFunction() ? setterValue.AsObject() : nullptr;
    if (!setter && !setterValue.IsNull()) return Value::Bool(false);  // read-only needs an explicit null
    // Over an existing property the stored value stays (an array method still reads it).
    Property* existing = o->FindOwn(name, vm.Version());
    // A new slot is created holding undefined, so the getter supplies the value from then on.
    Property& p = existing ? *existing : o->SetOwn(name, Value(), vm.Version());
    p.getter = getter;
    p.setter = setter;
    // kReadOnly is only ever added here. A property made read-only earlier keeps the flag even if
    // a later call supplies a setter.
    if (!setter) p.flags |= kReadOnly;
    return Value::Bool(true);
}

Value Watch(Vm& vm, CallContext& c) {
    Object* o = c.thisValue.AsObject();
    Object* callback = c.Arg(1).AsObject();
    // `this` must be an object and the callback must be a function.
    if (!o || !callback || !callback->AsFunction() || c.args.empty()) return Value::Bool(false);
    std::string name = StringArg(vm, c, 0);
    // Each name keeps at most one watcher. Watching a name again replaces its callback and user
    // data in place. Name matching follows the VM's case sensitivity.
    for (auto& w : o->Watchers()) {
        if (NamesEqual(w.name, name, vm.CaseSensitive())) {
            w.callback = callback;
            w.userData = c.Arg(2);
            return Value::Bool(true);
        }
    }
    // A missing third argument stores undefined as the user data.
    o->Watchers().push_back({name, callback, c.Arg(2)});
    return Value::Bool(true);
}

Value Unwatch(Vm& vm, CallContext& c) {
    Object* o = c.thisValue.AsObject();
    if (!o) return Value::Bool(false);
    std::string name = StringArg(vm, c, 0);
    auto& list = o->Watchers();
    for (size_t i = 0; i < list.size(); ++i) {
        // Only the first match is removed. The result is false when the object has no watcher of
        // that name.
        if (NamesEqual(list[i].name, name, vm.CaseSensitive())) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return Value::Bool(true);
        }
    }
    return Value::Bool(false);
}

// ASSetPropFlags(object, names, set, clear): names is an array, a comma list or null (all).
Value SetPropFlags(Vm& vm, CallContext& c) {
    Object* o = c.Arg(0).AsObject();
    if (!o) return {};
    // Both masks are truncated to 16 bits, and missing masks default to 0.
    auto set = static_cast<uint16_t>(ToInt32(NumberArg(vm, c, 2, 0)));
    auto clear = static_cast<uint16_t>(ToInt32(NumberArg(vm, c, 3, 0)));
    std::vector<std::string> names;
    Value list = c.Arg(1);
    bool all = list.IsNull();
    if (ArrayObject* a = list.AsObject() ? list.AsObject()->AsArray() : nullptr) {
        // Each array element is stringified to give one property name.
        for (const Value& v : a->Values()) names.push_back(vm.ToString(v));
    } else if (!all) {
        std::string text = vm.ToString(list);
        size_t start = 0;
        // Splitting keeps empty pieces. "a,,b" gives "a", "", "b", and a trailing comma adds a
        // final empty name because the loop still runs when start equals the length.
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            names.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    // `clear` is applied before `set`, so a bit in both masks ends up set. For example, flags 011
    // with clear 001 and set 100 become 110.
    auto apply = [&](Property& p) { p.flags = static_cast<uint16_t>((p.flags & ~clear) | set); };
    if (all) {
        // A null list touches every slot the object owns. Prototype slots are not changed.
        for (Property& p : o->Slots()) apply(p);
    } else {
        for (const std::string& n : names) {
            for (Property& p : o->Slots())
                if (NamesEqual(p.name, n, vm.CaseSensitive())) apply(p);
        }
    }
    // The function always returns undefined, even after changing flags.
    return {};
}

// The `this` call and apply give: a primitive boxed, and _global for undefined,
// null or a value that does not box.
Value CallThis(Vm& vm, const Value& given) {
    Object* boxed = vm.ToObject(given);
    return Value::Obj(boxed ? boxed : vm.Global());
}

Value FunctionCall(Vm& vm, CallContext& c) {
    // The first argument becomes `this` and the rest are forwarded. With no arguments, `this`
    // becomes _global and no arguments are passed.
    std::span<const Value> rest = c.args.empty() ? c.args : c.args.subspan(1);
    return vm.Call(c.thisValue.AsObject(), CallThis(vm, c.Arg(0)), rest);
}

Value FunctionApply(Vm& vm, CallContext& c) {
    std::vector<Value> args;
    // A second argument that is not an array means the call gets no arguments. Array elements are
    // copied before the call.
    if (ArrayObject* a = c.Arg(1).AsObject() ? c.Arg(1).AsObject()->AsArray() : nullptr) args = a->Values();
    return vm.Call(c.thisValue.AsObject(), CallThis(vm, c.Arg(0)), args);
}

// AsBroadcaster: listeners in an array `_listeners`, messages called on each.
Value BroadcastMessage(Vm& vm, CallContext& c) {
    Object* o = c.thisValue.AsObject();
    if (!o || c.args.empty()) return {};
    // _listeners is read through Get, so an inherited list is used too. Without an array, nothing
    // is sent.
    ArrayObject* list = vm.Get(o, "_listeners").AsObject() ? vm.Get(o, "_listeners").AsObject()->AsArray() : nullptr;
    if (!list) return {};
    std::string message = vm.ToString(c.args[0]);
    // The listeners are copied first, so adding or removing listeners during the broadcast does
    // not change who receives this message.
    std::vector<Value> listeners = list->Values();
    for (const Value& l : listeners) vm.CallMethod(l, message, c.args.subspan(1));
    // The result is true whenever the list was non-empty, whatever the calls did.
    return Value::Bool(!listeners.empty());
}

Value AddListener(Vm& vm, CallContext& c) {
    Object* o = c.thisValue.AsObject();
    ArrayObject* list = o && vm.Get(o, "_listeners").AsObject() ? vm.Get(o, "_listeners").AsObject()->AsArray() : nullptr;
    if (!list) return Value::Bool(false);
    // A value already present, by strict equality, is not added twice, yet the call still reports
    // true.
    for (const Value& l : list->Values())
        if (Vm::StrictEquals(l, c.Arg(0))) return Value::Bool(true);
    list->Push(c.Arg(0));
    return Value::Bool(true);
}

Value RemoveListener(Vm& vm, CallContext& c) {
    Object* o = c.thisValue.AsObject();
    ArrayObject* list = o && vm.Get(o, "_listeners").AsObject() ? vm.Get(o, "_listeners").AsObject()->AsArray() : nullptr;
    if (!list) return Value::Bool(false);
    std::vector<Value> e = list->Values();
    for (size_t i = 0; i < e.size(); ++i) {
        // Only the first strictly equal entry is dropped, and the array is rebuilt from the
        // shortened copy.
        if (Vm::StrictEquals(e[i], c.Arg(0))) {
            e.erase(e.begin() + static_cast<std::ptrdiff_t>(i));
            list->Assign(std::move(e));
            return Value::Bool(true);
        }
    }
    return Value::Bool(false);
}

}  // namespace

void InstallObjectBuiltins(Vm& vm) {
    auto& p = vm.Protos();
    Object* global = vm.Global();

    FunctionObject* objectCtor = vm.Class("Object", [](Vm& v, CallContext& c) -> Value {
        // A non-nullish argument that ToObject can box is returned as that object, even under
        // `new`.
        if (Object* o = c.Arg(0).IsNullish() ? nullptr : v.ToObject(c.Arg(0))) return Value::Obj(o);
        // Called plainly, Object() gives an object without a prototype.
        return c.construct ? c.thisValue : Value::Obj(v.Make<Object>(nullptr));
    }, p.object);
    objectCtor->m_makesOwnObject = true;
    vm.Method(p.object, "toString", ObjectToString);
    vm.Method(p.object, "toLocaleString", ObjectToString);
    vm.Method(p.object, "valueOf", [](Vm&, CallContext& c) { return c.thisValue; });
    vm.Method(p.object, "hasOwnProperty", [](Vm& v, CallContext& c) {
        Object* o = c.thisValue.AsObject();
        // Without an argument the answer is false. Only own properties count.
        return Value::Bool(o && !c.args.empty() && v.HasOwn(o, v.ToString(c.args[0])));
    });
    vm.Method(p.object, "isPropertyEnumerable", [](Vm& v, CallContext& c) {
        Object* o = c.thisValue.AsObject();
        Property* prop = o ? o->FindOwn(StringArg(v, c, 0), v.Version()) : nullptr;
        // The property must be own and lack kDontEnum. Inherited properties give false.
        return Value::Bool(prop && !(prop->flags & kDontEnum));
    });
    vm.Method(p.object, "isPrototypeOf", [](Vm&, CallContext& c) {
        Object* self = c.thisValue.AsObject();
        Object* o = c.Arg(0).AsObject();
        // The walk starts at the argument's prototype, so an object is not its own prototype. A
        // non-object `this` gives false.
        for (Object* q = o ? o->Proto() : nullptr; q && self; q = q->Proto())
            if (q == self) return Value::Bool(true);
        return Value::Bool(false);
    });
    vm.Method(p.object, "addProperty", AddProperty);
    vm.Method(p.object, "watch", Watch);
    vm.Method(p.object, "unwatch", Unwatch);
    // A function registers the class under the name and null removes it. An empty name fails.
    vm.Method(objectCtor, "registerClass", [](Vm& v, CallContext& c) {
        std::string name = StringArg(v, c, 0);
        FunctionObject* ctor = c.Arg(1).AsObject() ? c.Arg(1).AsObject()->AsFunction() : nullptr;
        if (name.empty()) return Value::Bool(false);
        if (ctor) {
            v.m_registeredClasses[name] = ctor;
        } else if (c.Arg(1).IsNull()) {
            v.m_registeredClasses.erase(name);
        } else {
            return Value::Bool(false);  // anything else leaves the registration as it was
        }
        return Value::Bool(true);
    });

    // Function(x) hands back its argument; there is no compiler behind it. Without
    // one it makes an object with no prototype.
    vm.Class("Function", [](Vm& v, CallContext& c) {
        if (!c.args.empty()) return c.Arg(0);
        return c.construct ? c.thisValue : Value::Obj(v.Make<Object>(nullptr));
    }, p.function);
    vm.Method(p.function, "call", FunctionCall);
    vm.Method(p.function, "apply", FunctionApply);

    p.error = vm.NewObject();
    vm.Class("Error", [](Vm& v, CallContext& c) {
        Object* o = c.thisValue.AsObject();
        // The message is written only when an argument is given. Otherwise the prototype's "Error"
        // shows through.
        if (o && !c.Arg(0).IsUndefined()) v.Set(o, "message", c.Arg(0));
        return c.thisValue;
    }, p.error);
    p.error->Define("message", Value::String("Error"));
    p.error->Define("name", Value::String("Error"));
    vm.Method(p.error, "toString", [](Vm& v, CallContext& c) {
        return Value::String(v.ToString(v.Get(c.thisValue.AsObject(), "message")));
    });

    vm.Method(global, "ASSetPropFlags", SetPropFlags);

    // A function, though constructing one gives nothing a script can use.
    Object* broadcaster = vm.NewNative([](Vm&, CallContext& c) { return c.thisValue; }, vm.NewObject());
    global->Define("AsBroadcaster", Value::Obj(broadcaster));
    FunctionObject* broadcast = vm.Method(broadcaster, "broadcastMessage", BroadcastMessage);
    FunctionObject* add = vm.Method(broadcaster, "addListener", AddListener);
    FunctionObject* remove = vm.Method(broadcaster, "removeListener", RemoveListener);
    // initialize installs the same three function objects on every target. It also gives each
    // target a fresh, empty _listeners array, replacing any list the target already had.
    vm.Method(broadcaster, "initialize", [broadcast, add, remove](Vm& v, CallContext& c) {
        Object* o = c.Arg(0).AsObject();
        if (!o) return Value();
        v.Set(o, "broadcastMessage", Value::Obj(broadcast));
        v.Set(o, "addListener", Value::Obj(add));
        v.Set(o, "removeListener", Value::Obj(remove));
        v.Set(o, "_listeners", Value::Obj(v.NewArray()));
        // The four names are hidden from enumeration after being set, so a for-in over the target
        // does not list them.
        for (const char* n : {"broadcastMessage", "addListener", "removeListener", "_listeners"})
            if (Property* prop = o->FindOwn(n, 7)) prop->flags |= kDontEnum;
        return Value();
    });
}

}  // namespace velmora::avm1
