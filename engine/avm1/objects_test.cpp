/*
 * Script objects are tested two ways: small action programs built with Asm and run by RunTrace,
 * whose trace lines are compared, and direct calls on a Vm made over a RecordingHost. Between them
 * they cover case folding by SWF version, ASSetPropFlags and the version bits, addProperty getters
 * and setters, watchers, __resolve, extends, super, implements and instanceof, deletion, prototype
 * cycles, the __proto__ slot, re-entrant property calls, collection, the super constructors of
 * built-in classes, and the boxing of primitives. Cases that replace a _global class put the saved
 * value back before the next case runs.
 */
#include "engine/avm1/object.h"

#include <gtest/gtest.h>

#include "engine/avm1/test_support.h"

namespace velmora::avm1 {
namespace {

using test::Asm;
using test::P;
using test::RunTrace;
using Lines = std::vector<std::string>;

// Before SWF 7, "Foo" and "foo" are one variable, so each trace sees the last assignment. From SWF
// 7 they are two variables: "foo" is still unset at the first trace, and "Foo" keeps 1 while the
// second SetVar writes a separate "foo".
TEST(Objects, NamesAreCaseInsensitiveBeforeSwf7) {
    Asm code;
    code.SetVar("Foo", P(1)).TraceVar("foo");
    code.SetVar("foo", P(2)).TraceVar("Foo");
    EXPECT_EQ(RunTrace(code, 6), (Lines{"1", "2"}));
    EXPECT_EQ(RunTrace(code, 7), (Lines{"undefined", "1"}));
}

TEST(Objects, SetPropFlagsHidesProtectsAndFreezes) {
    test::RecordingHost host;
    Vm vm(host, nullptr, 8);
    Object* o = vm.NewObject();
    for (const char* n : {"a", "b", "c"}) vm.Set(o, n, Value::Number(1));
    // The arguments are the object, a comma-separated list of names, the flags to set and the
    // flags to clear. Here "a" and "c" get DontEnum and ReadOnly, so only "b" enumerates, and a
    // write to "a" leaves it at 1.
    Value args[] = {Value::Obj(o), Value::String("a,c"), Value::Number(kDontEnum | kReadOnly), Value::Number(0)};
    vm.CallValue(vm.Get(vm.Global(), "ASSetPropFlags"), Value(), args);
    EXPECT_EQ(vm.EnumerableKeys(o), (std::vector<std::string>{"b"}));
    vm.Set(o, "a", Value::Number(9));
    EXPECT_EQ(vm.ToNumber(vm.Get(o, "a")), 1);  // read-only
    vm.Set(o, "b", Value::Number(9));
    EXPECT_EQ(vm.ToNumber(vm.Get(o, "b")), 9);
    // A null name list reaches every slot. All three become DontDelete and all lose ReadOnly,
    // which the failed delete of "b" and the successful write of 3 to "a" confirm.
    Value protect[] = {Value::Obj(o), Value::Null(), Value::Number(kDontDelete), Value::Number(kReadOnly)};
    vm.CallValue(vm.Get(vm.Global(), "ASSetPropFlags"), Value(), protect);
    EXPECT_FALSE(vm.Delete(o, "b"));
    vm.Set(o, "a", Value::Number(3));
    EXPECT_EQ(vm.ToNumber(vm.Get(o, "a")), 3);  // read-only cleared
}

TEST(Objects, VersionFlagsHidePropertiesFromOlderMovies) {
    test::RecordingHost host;
    Vm vm(host, nullptr, 6);
    Object* o = vm.NewObject();
    // Define stores the version bit without looking at any version. Only lookups compare the bit
    // with the Vm's current version, so the same Get flips its answer when SetVersion changes.
    o->Define("newer", Value::Number(1), kOnlySwf7Up);
    vm.SetVersion(6);
    EXPECT_TRUE(vm.Get(o, "newer").IsUndefined());
    vm.SetVersion(7);
    EXPECT_EQ(vm.ToNumber(vm.Get(o, "newer")), 1);
}

// Hidden from lookups (which find the inherited one), but not from for-in, where
// the own name stands for both.
TEST(Objects, ForInListsPropertiesHiddenByVersion) {
    test::RecordingHost host;
    Vm vm(host, nullptr, 6);
    Object* base = vm.NewObject();
    vm.Set(base, "newer", Value::Number(0));
    Object* o = vm.NewObject();
    o->SetProto(base);
    // At SWF 6 the own "newer" is invisible, so Get falls through to base's 0. EnumerableKeys
    // still lists the name once.
    o->Define("newer", Value::Number(1), kOnlySwf7Up);
    EXPECT_EQ(vm.ToNumber(vm.Get(o, "newer")), 0);
    EXPECT_EQ(vm.EnumerableKeys(o), (std::vector<std::string>{"newer"}));
    // FindOwn at version 7 reaches the slot that a version-6 lookup skips. Giving it DontEnum
    // empties the for-in list, even though base's own "newer" is enumerable.
    o->FindOwn("newer", 7)->flags |= kDontEnum;
    EXPECT_TRUE(vm.EnumerableKeys(o).empty());
}

TEST(Objects, AddPropertyGetterSetterThroughPrototype) {
    // proto.addProperty("v", get, set); obj.__proto__ = proto; obj.v = 5 calls the setter on obj.
    Asm getter;
    // The getter answers this._v * 10 and the setter stores its x into this._v. Because the setter
    // runs with this = obj, _v lands on obj, which is why proto._v traces undefined.
    getter.Push({"this"}).Do(Op::GetVariable).Push({"_v"}).Do(Op::GetMember).Push({10}).Do(Op::Multiply).Do(Op::Return);
    Asm setter;
    setter.Push({"this"}).Do(Op::GetVariable).Push({"_v", "x"}).Do(Op::GetVariable).Do(Op::SetMember);
    Asm code;
    code.Push({"proto", 0, "Object"}).Do(Op::NewObject).Do(Op::SetVariable);
    // Arguments go on the stack last first, followed by their count, the object and the method
    // name. This line therefore calls proto.addProperty("v", getter, setter), and tracing the
    // result gives the first line, "true".
    code.Function("", {"x"}, setter).Function("", {}, getter).Push({"v", 3, "proto"}).Do(Op::GetVariable);
    code.Push({"addProperty"}).Do(Op::CallMethod).Do(Op::Trace);
    code.Push({"obj", 0, "Object"}).Do(Op::NewObject).Do(Op::SetVariable);
    code.Push({"obj"}).Do(Op::GetVariable).Push({"__proto__", "proto"}).Do(Op::GetVariable).Do(Op::SetMember);
    // obj has no own "v", so the assignment finds the virtual slot through the prototype and calls
    // the setter instead of adding an own slot.
    code.Push({"obj"}).Do(Op::GetVariable).Push({"v", 5}).Do(Op::SetMember);
    code.Push({"obj"}).Do(Op::GetVariable).Push({"v"}).Do(Op::GetMember).Do(Op::Trace);
    code.Push({"obj"}).Do(Op::GetVariable).Push({"_v"}).Do(Op::GetMember).Do(Op::Trace);
    code.Push({"proto"}).Do(Op::GetVariable).Push({"_v"}).Do(Op::GetMember).Do(Op::Trace);
    EXPECT_EQ(RunTrace(code, 7), (Lines{"true", "50", "5", "undefined"}));
}

TEST(Objects, WatchSeesOldAndNewValueAndCanReplaceIt) {
    // o.watch("p", function(name, old, nv) { trace(name+":"+old+">"+nv); return nv * 2; })
    Asm callback;
    callback.Push({"name"}).Do(Op::GetVariable).Push({":"}).Do(Op::Add2).Push({"old"}).Do(Op::GetVariable);
    callback.Do(Op::Add2).Push({">"}).Do(Op::Add2).Push({"nv"}).Do(Op::GetVariable).Do(Op::Add2).Do(Op::Trace);
    callback.Push({"nv"}).Do(Op::GetVariable).Push({2}).Do(Op::Multiply).Do(Op::Return);
    Asm code;
    code.Push({"o", 0, "Object"}).Do(Op::NewObject).Do(Op::SetVariable);
    // With two arguments pushed last first, this calls o.watch("p", callback).
    code.Function("", {"name", "old", "nv"}, callback).Push({"p", 2, "o"}).Do(Op::GetVariable);
    code.Push({"watch"}).Do(Op::CallMethod).Do(Op::Pop);
    // Old is undefined and new is 1. The callback answers 2, and 2 is what gets stored.
    code.Push({"o"}).Do(Op::GetVariable).Push({"p", 1}).Do(Op::SetMember);
    // Old is now the stored 2 and new is 4. The callback stores 8, which the next trace reads.
    code.Push({"o"}).Do(Op::GetVariable).Push({"p", 4}).Do(Op::SetMember);
    code.Push({"o"}).Do(Op::GetVariable).Push({"p"}).Do(Op::GetMember).Do(Op::Trace);
    EXPECT_EQ(RunTrace(code, 7), (Lines{"p:undefined>1", "p:2>4", "8"}));
}

TEST(Objects, ResolveAnswersMissingProperties) {
    Asm resolver;
    resolver.Push({"missing:"}).Push({"n"}).Do(Op::GetVariable).Do(Op::Add2).Do(Op::Return);
    Asm code;
    code.Push({"o", 0, "Object"}).Do(Op::NewObject).Do(Op::SetVariable);
    code.Push({"o"}).Do(Op::GetVariable).Push({"__resolve"}).Function("", {"n"}, resolver).Do(Op::SetMember);
    code.Push({"o"}).Do(Op::GetVariable).Push({"there", 1}).Do(Op::SetMember);
    // "zork" is found nowhere, so __resolve runs with the name. "there" exists, so it is read
    // directly and the resolver stays out of it.
    code.Push({"o"}).Do(Op::GetVariable).Push({"zork"}).Do(Op::GetMember).Do(Op::Trace);
    code.Push({"o"}).Do(Op::GetVariable).Push({"there"}).Do(Op::GetMember).Do(Op::Trace);
    EXPECT_EQ(RunTrace(code, 7), (Lines{"missing:zork", "1"}));
}

// function A() { this.a = 1; } A.prototype.hi = function() { return "A.hi"; }
// B extends A: function B() { super(); } B.prototype.hi = function() { return "B+" + super.hi(); }
TEST(Objects, ExtendsSuperAndInstanceOf) {
    Asm ctorA;
    ctorA.Push({"this"}).Do(Op::GetVariable).Push({"a", 1}).Do(Op::SetMember);
    Asm hiA;
    hiA.Push({"A.hi"}).Do(Op::Return);
    Asm ctorB;
    // super() with no arguments runs A on the new B instance, which is how b.a comes to be 1.
    ctorB.Push({0, "super"}).Do(Op::CallFunction).Do(Op::Pop);
    Asm hiB;
    // super.hi inside B's method reaches A.prototype.hi, giving "B+A.hi".
    hiB.Push({"B+", 0, "super"}).Do(Op::GetVariable).Push({"hi"}).Do(Op::CallMethod).Do(Op::Add2).Do(Op::Return);
    Asm code;
    code.Function("A", {}, ctorA).Function("B", {}, ctorB);
    code.Push({"A"}).Do(Op::GetVariable).Push({"prototype"}).Do(Op::GetMember).Push({"hi"}).Function("", {}, hiA).Do(Op::SetMember);
    code.Push({"B"}).Do(Op::GetVariable).Push({"A"}).Do(Op::GetVariable).Do(Op::Extends);
    code.Push({"B"}).Do(Op::GetVariable).Push({"prototype"}).Do(Op::GetMember).Push({"hi"}).Function("", {}, hiB).Do(Op::SetMember);
    code.Push({"b", 0, "B"}).Do(Op::NewObject).Do(Op::SetVariable);
    code.Push({0, "b"}).Do(Op::GetVariable).Push({"hi"}).Do(Op::CallMethod).Do(Op::Trace);
    code.Push({"b"}).Do(Op::GetVariable).Push({"a"}).Do(Op::GetMember).Do(Op::Trace);
    auto both = [&code](const char* first, const char* second, Op op) -> Asm& {
        return code.Push({first}).Do(Op::GetVariable).Push({second}).Do(Op::GetVariable).Do(op);
    };
    both("b", "A", Op::InstanceOf).Do(Op::Trace);
    both("b", "Array", Op::InstanceOf).Do(Op::Trace);
    // CastOp takes its operands in the opposite order to InstanceOf, with the class pushed first.
    // It answers the object itself when the object is an instance, so typeof gives "object", and
    // null when it is not.
    both("A", "b", Op::CastOp).Do(Op::TypeOf).Do(Op::Trace);
    both("Array", "b", Op::CastOp).Do(Op::Trace);
    EXPECT_EQ(RunTrace(code, 7), (Lines{"B+A.hi", "1", "true", "false", "object", "null"}));
}

TEST(Objects, ImplementsMakesInstanceOfTrue) {
    Asm empty;
    Asm code;
    code.Function("I", {}, empty).Function("C", {}, empty);
    code.Push({"I"}).Do(Op::GetVariable).Push({1, "C"}).Do(Op::GetVariable).Do(Op::ImplementsOp);
    code.Push({"c", 0, "C"}).Do(Op::NewObject).Do(Op::SetVariable);
    code.Push({"c"}).Do(Op::GetVariable).Push({"I"}).Do(Op::GetVariable).Do(Op::InstanceOf).Do(Op::Trace);
    EXPECT_EQ(RunTrace(code, 7), (Lines{"true"}));
}

TEST(Objects, DeleteRespectsDontDelete) {
    Asm code;
    // Delete2 removes x by name from the scope chain and answers true. x then traces undefined.
    code.SetVar("x", P(1)).Push({"x"}).Do(Op::Delete2).Do(Op::Trace).TraceVar("x");
    // Deleting Math.PI answers false, and the property stays.
    code.Push({"Math"}).Do(Op::GetVariable).Push({"PI"}).Do(Op::Delete).Do(Op::Trace);
    EXPECT_EQ(RunTrace(code, 7), (Lines{"true", "undefined", "false"}));
}

TEST(Objects, PrototypeCyclesDoNotHang) {
    test::RecordingHost host;
    Vm vm(host, nullptr, 8);
    Object* a = vm.NewObject();
    Object* b = vm.NewObject();
    // a and b link to each other. Get, Has and EnumerableKeys must each stop and answer as though
    // nothing was found, rather than loop forever.
    a->SetProto(b);
    b->SetProto(a);
    EXPECT_TRUE(vm.Get(a, "nothing").IsUndefined());
    EXPECT_FALSE(vm.Has(a, "nothing"));
    EXPECT_TRUE(vm.EnumerableKeys(a).empty());
}

TEST(Objects, ProtoSlotHoldsAnyValueAndLinksOnlyObjects) {
    test::RecordingHost host;
    Vm vm(host, nullptr, 6);
    Object* base = vm.NewObject();
    vm.Set(base, "inherited", Value::Number(1));
    struct Case {
        Value stored;
        const char* type;
        bool links;
    };
    // Each stored value must read back with the same type and string. Only the object case makes
    // base's "inherited" reachable.
    const Case cases[] = {
        {Value::Number(123), "number", false}, {Value::Bool(true), "boolean", false},
        {Value::String("abc"), "string", false}, {Value::Null(), "null", false},
        {Value(), "undefined", false},          {Value::Obj(base), "object", true},
    };
    for (const Case& c : cases) {
        Object* o = vm.NewObject();
        vm.Set(o, "__proto__", c.stored);
        Value read = vm.Get(o, "__PROTO__");  // names fold case before SWF 7
        EXPECT_EQ(vm.TypeOf(read), c.type);
        EXPECT_EQ(vm.ToString(read), vm.ToString(c.stored));
        // Primitives, null and undefined sit in the slot without linking anywhere, so "inherited"
        // reads undefined for them.
        EXPECT_EQ(vm.Get(o, "inherited").IsUndefined(), !c.links) << c.type;
    }
}

TEST(Objects, ProtoSlotIsWatchedAndDeletable) {
    test::RecordingHost host;
    Vm vm(host, nullptr, 7);
    Object* base = vm.NewObject();
    vm.Set(base, "inherited", Value::Number(1));
    Object* o = vm.NewObject();
    std::vector<std::string> seen;
    // The watcher records the name, the type of the old value and the new value. It answers base,
    // so base is stored in place of "foo".
    auto* watcher = vm.NewNative([&seen, base](Vm& v, CallContext& c) {
        seen.push_back(v.ToString(c.Arg(0)) + ":" + v.TypeOf(c.Arg(1)) + ">" + v.ToString(c.Arg(2)));
        return Value::Obj(base);  // the watcher's answer is what gets stored
    });
    Value args[] = {Value::String("__proto__"), Value::Obj(watcher)};
    vm.CallValue(vm.Get(o, "watch"), Value::Obj(o), args);
    vm.Set(o, "__proto__", Value::String("foo"));
    // The old value is the object the slot held since NewObject, so its type reads "object".
    EXPECT_EQ(seen, (std::vector<std::string>{"__proto__:object>foo"}));
    EXPECT_EQ(vm.Get(o, "__proto__").AsObject(), base);
    EXPECT_EQ(vm.ToNumber(vm.Get(o, "inherited")), 1);
    EXPECT_TRUE(vm.Get(o, "__PROTO__").IsUndefined());  // case-sensitive from SWF 7
    EXPECT_TRUE(vm.HasOwn(o, "__proto__"));             // an own slot, until deleted
    // Deleting the own slot removes the link along with the value, so nothing is inherited
    // afterwards.
    EXPECT_TRUE(vm.Delete(o, "__proto__"));
    EXPECT_FALSE(vm.HasOwn(o, "__proto__"));
    EXPECT_TRUE(vm.Get(o, "__proto__").IsUndefined());
    EXPECT_TRUE(vm.Get(o, "inherited").IsUndefined());
    EXPECT_TRUE(vm.Get(o, "watch").IsUndefined());  // Object.prototype is gone too
}

TEST(Objects, ReentrantPropertyCallsStopAtSixtyFiveAndKeepTheOutermostValue) {
    // Each case re-enters o.p from one of its own calls; the counter is shared by
    // the getter, the setter and the watcher of the property.
    enum class Reenter { SetterSets, GetterGets, SetterGetsGetterSets, WatcherSets };
    struct Case {
        Reenter how;
        int calls;            // callbacks that ran for the first access
        std::string finalGet; // o.p read afterwards at the top level
    };
    // SetterSets: each setter call assigns again, 65 calls in all, and the outermost "b" is the
    // value that survives. GetterGets: the setter never re-enters, so it counts 1.
    // SetterGetsGetterSets: setter and getter alternate, 65 calls between them, and the final read
    // runs the getter, which answers "e". WatcherSets: each level stores what it was given, and
    // the outermost finishes last, leaving "b".
    const Case cases[] = {
        {Reenter::SetterSets, 65, "b"},
        {Reenter::GetterGets, 1, "b"},
        {Reenter::SetterGetsGetterSets, 65, "e"},
        {Reenter::WatcherSets, 65, "b"},
    };
    for (const Case& c : cases) {
        test::RecordingHost host;
        Vm vm(host, nullptr, 7);
        Object* o = vm.NewObject();
        int calls = 0;
        // The setter returns undefined. Only the counter and any re-entry it performs matter.
        auto* setter = vm.NewNative([&](Vm& v, CallContext&) {
            ++calls;
            if (c.how == Reenter::SetterSets) v.Set(o, "p", Value::String("f"));
            if (c.how == Reenter::SetterGetsGetterSets) v.Get(o, "p");
            return Value();
        });
        // Except in the mixed case, the getter reads p again. A top-level read of p then nests
        // until the depth limit, where the slot's stored value answers.
        auto* getter = vm.NewNative([&](Vm& v, CallContext&) {
            if (c.how == Reenter::SetterGetsGetterSets) {
                ++calls;
                v.Set(o, "p", Value::String("h"));
                return Value::String("e");
            }
            return v.Get(o, "p");
        });
        // Returning the new-value argument makes each watcher level store exactly what was
        // assigned to it.
        auto* watcher = vm.NewNative([&](Vm& v, CallContext& call) {
            ++calls;
            v.Set(o, "p", Value::String("f"));
            return call.Arg(2);
        });
        // Each case sets up either a watcher or a getter/setter pair on p, never both. The shared
        // counter therefore counts one kind of callback per case.
        if (c.how == Reenter::WatcherSets) {
            Value args[] = {Value::String("p"), Value::Obj(watcher)};
            vm.CallValue(vm.Get(o, "watch"), Value::Obj(o), args);
        } else {
            Value args[] = {Value::String("p"), Value::Obj(getter), Value::Obj(setter)};
            vm.CallValue(vm.Get(o, "addProperty"), Value::Obj(o), args);
        }
        // This is the one top-level assignment whose callbacks are counted. The final read starts
        // a fresh nesting.
        vm.Set(o, "p", Value::String("b"));
        EXPECT_EQ(calls, c.calls) << static_cast<int>(c.how);
        EXPECT_EQ(vm.ToString(vm.Get(o, "p")), c.finalGet) << static_cast<int>(c.how);
    }
}

TEST(Objects, CollectFreesUnreachableAndKeepsGlobals) {
    test::RecordingHost host;
    Vm vm(host, nullptr, 8);
    Asm code;
    code.Push({"_global"}).Do(Op::GetVariable).Push({"kept", 0, "Object"}).Do(Op::NewObject).Do(Op::SetMember);
    // Fifty objects are made and popped at once, so nothing refers to them. Only "kept" stays
    // reachable, through _global.
    for (int i = 0; i < 50; ++i) code.Push({0, "Object"}).Do(Op::NewObject).Do(Op::Pop);
    vm.RunActions(code.Bytes(), 8, kNoClip);
    size_t before = vm.HeapSize();
    vm.Collect();
    // The heap must shrink by more than 40, so most of the discarded objects were freed.
    EXPECT_LT(vm.HeapSize(), before - 40);
    Asm check;
    check.TraceVar("kept").Push({"kept"}).Do(Op::GetVariable).Do(Op::TypeOf).Do(Op::Trace);
    vm.RunActions(check.Bytes(), 8, kNoClip);
    // "kept" survived the collection: it traces as an object and typeof names it one.
    EXPECT_EQ(host.lines, (Lines{"[object Object]", "object"}));
}

// super(...) from a script subclass answers what the base class's constructor
// returns: the object a native class set up, undefined from the classes the player
// writes as script functions.
TEST(Objects, SuperConstructorsAnswerAsThePlayersClassesDo) {
    const struct {
        const char* path;  // dotted, from _global
        bool answersObject;
    } cases[] = {
        {"flash.filters.BlurFilter", true}, {"flash.filters.GlowFilter", true},
        {"flash.geom.ColorTransform", true}, {"XML", true}, {"XMLNode", true}, {"LocalConnection", true},
        {"TextField.StyleSheet", true}, {"MovieClip", false}, {"SharedObject", false}, {"XMLSocket", false},
        {"flash.net.FileReference", false},
    };
    test::RecordingHost host;
    Vm vm(host, nullptr, 8);
    for (const auto& c : cases) {
        Value cls = Value::Obj(vm.Global());
        // Each dot-separated part is looked up on the object found so far. rest becomes empty once
        // no dot remains.
        for (std::string_view rest = c.path; !rest.empty();) {
            const size_t dot = rest.find('.');
            cls = vm.Get(cls.AsObject(), rest.substr(0, dot));
            rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
        }
        ASSERT_TRUE(cls.AsObject()) << c.path;
        // self is made from the class's prototype, the way a subclass instance would be. The
        // constructor then runs on self as super(...) would run it.
        Object* self = vm.Make<Object>(vm.Get(cls.AsObject(), "prototype").AsObject());
        const Value result = vm.CallSuperConstructor(cls.AsObject(), Value::Obj(self), {}, nullptr);
        // Both checks are needed. A native class must answer self itself, and any other class must
        // answer undefined, not some other object.
        EXPECT_EQ(result.AsObject() == self, c.answersObject) << c.path;
        EXPECT_EQ(result.IsUndefined(), !c.answersObject) << c.path;
    }
}

// A primitive is boxed by constructing whatever _global's String, Number or Boolean
// holds at that moment with the value; a value that constructs nothing leaves it
// unboxed, and call/apply then run on _global.
TEST(Objects, PrimitivesBoxThroughTheCurrentGlobalClass) {
    test::RecordingHost host;
    Vm vm(host, nullptr, 8);
    std::vector<std::string> constructed;
    Object* proto = vm.NewObject();
    vm.Set(proto, "kind", Value::String("mine"));
    // mine records what it is constructed with and returns undefined. The boxed object inherits
    // "kind" through mine's prototype.
    FunctionObject* mine = vm.NewNative([&constructed](Vm& v, CallContext& c) {
        constructed.push_back(v.ToString(c.Arg(0)));
        return Value();
    });
    vm.Set(mine, "prototype", Value::Obj(proto));
    // reportThis answers "_global" when this is _global, and otherwise the type of this, so it
    // shows whether call() boxed the primitive.
    FunctionObject* reportThis = vm.NewNative([](Vm& v, CallContext& c) {
        return Value::String(c.thisValue.AsObject() == v.Global() ? "_global" : v.TypeOf(c.thisValue));
    });
    const struct {
        const char* global;  // the name replaced
        Value replacement;
        Value primitive;
        const char* kind;     // primitive.kind
        const char* callThis; // what call() passes the primitive on as
        std::vector<std::string> constructed;
    } cases[] = {
        {"String", Value::Obj(mine), Value::String("abc"), "mine", "object", {"abc", "abc"}},
        {"Number", Value::Obj(mine), Value::Number(42), "mine", "object", {"42", "42"}},
        {"Boolean", Value::Obj(mine), Value::Bool(true), "mine", "object", {"true", "true"}},
        {"Number", Value::String("not a class"), Value::Number(42), "undefined", "_global", {}},
        {"Number", Value::Obj(vm.NewObject()), Value::Number(42), "undefined", "_global", {}},
        {"Number", Value(), Value(), "undefined", "_global", {}},
    };
    for (const auto& c : cases) {
        constructed.clear();
        const Value saved = vm.Get(vm.Global(), c.global);
        vm.Set(vm.Global(), c.global, c.replacement);
        EXPECT_EQ(vm.ToString(vm.GetValueMember(c.primitive, "kind")), c.kind) << c.global;
        const Value thisArg[] = {c.primitive};
        EXPECT_EQ(vm.ToString(vm.CallMethod(Value::Obj(reportThis), "call", thisArg)), c.callThis) << c.global;
        EXPECT_EQ(constructed, c.constructed) << c.global;
        // The built-in class is restored after each case, so later cases and the checks below see
        // the original String, Number and Boolean.
        vm.Set(vm.Global(), c.global, saved);
    }
    // With the classes back, a string's length and methods work on the box as ever.
    EXPECT_EQ(vm.ToNumber(vm.GetValueMember(Value::String("abc"), "length")), 3);
    const Value one[] = {Value::Number(1)};
    // charAt(1) of "abc" is "b".
    EXPECT_EQ(vm.ToString(vm.CallMethod(Value::String("abc"), "charAt", one)), "b");
}

// A class whose prototype is a primitive makes objects with that __proto__; the
// player's own valueOf lookup for + does not fall back on __resolve.
TEST(Objects, PrimitivePrototypesAndAdditionSkipResolve) {
    Asm code;
    code.Push({"F"}).Function("", {}, Asm()).Do(Op::SetVariable);
    // F's prototype becomes the boolean true, and new F copies it into o's __proto__, which traces
    // as "boolean".
    code.Push({"F"}).Do(Op::GetVariable).Push({"prototype", true}).Do(Op::SetMember);
    code.Push({"o", 0, "F"}).Do(Op::NewObject).Do(Op::SetVariable);
    code.Push({"o"}).Do(Op::GetVariable).Push({"__proto__"}).Do(Op::GetMember).Do(Op::TypeOf).Do(Op::Trace);
    Asm resolver;
    resolver.Push({"resolved"}).Do(Op::Trace).Push({"x"}).Do(Op::Return);
    code.Push({"r", 0, "Object"}).Do(Op::NewObject).Do(Op::SetVariable);
    code.Push({"r"}).Do(Op::GetVariable).Push({"__resolve"}).Function("", {}, resolver).Do(Op::SetMember);
    // Setting __proto__ to null cuts r off from everything it inherited. Add2 then converts r
    // without consulting __resolve: "resolved" is never traced, and the sum reads "joined:
    // undefined".
    code.Push({"r"}).Do(Op::GetVariable).Push({"__proto__", P::Null()}).Do(Op::SetMember);
    code.Push({"joined: "}).Push({"r"}).Do(Op::GetVariable).Do(Op::Add2).Do(Op::Trace);
    EXPECT_EQ(RunTrace(code), (Lines{"boolean", "joined: undefined"}));
}

}  // namespace
}  // namespace velmora::avm1
