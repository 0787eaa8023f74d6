// Array storage: elements are ordinary properties, `length` is a wrapped 32-bit
// number the array keeps, and nothing a script sets allocates by that number.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

#include "engine/avm1/test_support.h"
#include "engine/avm1/vm.h"

namespace velmora::avm1 {
namespace {

using Keys = std::vector<std::string>;

class ArrayTest : public ::testing::Test {
protected:
    test::RecordingHost host;
    Vm vm{host, nullptr, 8, VmLimits{256, 2'000'000, 60'000}};

    static Value S(const char* s) { return Value::String(s); }
    static Value N(double n) { return Value::Number(n); }
    ArrayObject* Array(std::initializer_list<Value> items) {
        ArrayObject* a = vm.NewArray();
        for (const Value& v : items) a->Push(v);
        return a;
    }
    Value Call(ArrayObject* a, const char* method, std::vector<Value> args = {}) {
        return vm.CallMethod(Value::Obj(a), method, args);
    }
    std::string Joined(ArrayObject* a) { return vm.ToString(Call(a, "join")); }
    double Length(ArrayObject* a) { return vm.ToNumber(vm.Get(a, "length")); }
};

TEST(ArrayIndexNames, ParseLikeThePlayer) {
    const struct {
        const char* name;
        bool isIndex;
        int32_t index;
    } cases[] = {
        {"0", true, 0},
        {"17", true, 17},
        {"-5", true, -5},
        {"2147483647", true, INT32_MAX},
        {"2147483648", true, INT32_MIN},            // wraps
        {"4294967296", true, 0},                    // 2^32
        {"-2147483649", true, INT32_MAX},
        {"302231454903659441160191", true, INT32_MAX},  // 2^78 + 2^31 - 1, wrapped digit by digit
        {"", false, 0},
        {"-", false, 0},
        {"1.5", false, 0},
        {"1e3", false, 0},
        {"length", false, 0},
    };
    for (const auto& c : cases) {
        int32_t index = 0;
        EXPECT_EQ(ParseArrayIndex(c.name, index), c.isIndex) << c.name;
        if (c.isIndex) {
            EXPECT_EQ(index, c.index) << c.name;
        }
    }
}

TEST_F(ArrayTest, LengthFollowsAssignments) {
    const struct {
        std::vector<std::pair<const char*, Value>> steps;  // assignments in order
        double length;
        Keys keys;  // for-in order
    } cases[] = {
        {{{"0", S("a")}, {"1", S("b")}, {"3", S("d")}}, 4, {"3", "1", "0"}},
        {{{"3", S("d")}, {"1", S("b")}}, 4, {"1", "3"}},
        {{{"3", S("d")}, {"length", N(1)}}, 1, {}},  // lowering deletes what is past it
        {{{"0", S("a")}, {"length", N(5)}}, 5, {"0"}},  // raising adds nothing
        {{{"-5", S("x")}}, 0, {"-5"}},                  // below zero: an ordinary property
        {{{"1.5", S("x")}}, 0, {"1.5"}},
        {{{"2147483647", S("x")}}, INT32_MIN, {"2147483647"}},
        {{{"length", N(4294967295.0)}}, -1, {}},
        {{{"length", N(-1)}, {"0", S("a")}}, 1, {"0"}},
        {{{"length", N(NAN)}}, 0, {}},
        {{{"0", S("a")}, {"2", S("c")}, {"length", N(-3)}, {"4294967294", S("x")}}, -1, {"4294967294"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        ArrayObject* a = vm.NewArray();
        for (const auto& [name, value] : cases[i].steps) vm.Set(a, name, value);
        EXPECT_EQ(Length(a), cases[i].length) << "case " << i;
        EXPECT_EQ(vm.EnumerableKeys(a), cases[i].keys) << "case " << i;
    }
}

TEST_F(ArrayTest, HolesAreAbsentAndDeleteKeepsTheLength) {
    ArrayObject* a = Array({S("a"), S("b"), S("c")});
    EXPECT_TRUE(vm.Delete(a, "1"));
    EXPECT_EQ(Length(a), 3);
    EXPECT_FALSE(vm.HasOwn(a, "1"));
    EXPECT_EQ(Joined(a), "a,undefined,c");
    vm.Set(vm.Protos().array, "1", S("inherited"));
    EXPECT_EQ(Joined(a), "a,inherited,c");
}

TEST_F(ArrayTest, RewritingMethodsDeleteThenAssignLikeThePlayer) {
    // [1,2,3] with one element made DontDelete (2) or ReadOnly (4) first.
    const struct {
        const char* method;
        const char* element;
        uint16_t flags;
        const char* after;
        Keys keys;
    } cases[] = {
        {"shift", "", 0, "2,3", {"1", "0"}},
        {"shift", "1", kDontDelete, "2,3", {"0", "1"}},  // the survivor keeps its place
        {"shift", "2", kDontDelete, "2,3", {"1", "0", "2"}},  // and stays past the length
        {"shift", "1", kDontDelete | kReadOnly, "2,2", {"0", "1"}},
        // unshift moves the old elements from the top down, then fills the front.
        {"unshift", "", 0, "0,1,2,3", {"0", "1", "2", "3"}},
        {"unshift", "0", kDontDelete, "0,1,2,3", {"1", "2", "3", "0"}},
        {"reverse", "", 0, "3,2,1", {"2", "1", "0"}},
        {"reverse", "0", kDontDelete | kReadOnly, "1,2,1", {"2", "1", "0"}},
    };
    for (const auto& c : cases) {
        ArrayObject* a = Array({N(1), N(2), N(3)});
        if (*c.element) a->FindOwn(c.element, 8)->flags |= c.flags;
        std::vector<Value> args;
        if (std::string(c.method) == "unshift") args.push_back(N(0));
        Call(a, c.method, args);
        EXPECT_EQ(Joined(a), c.after) << c.method << " " << c.element;
        EXPECT_EQ(vm.EnumerableKeys(a), c.keys) << c.method << " " << c.element;
    }
}

TEST_F(ArrayTest, SpliceGrowsAndShrinksTheElements) {
    const struct {
        std::vector<Value> args;
        const char* removed;
        const char* after;
        Keys keys;
    } cases[] = {
        {{N(1), N(0), S("x"), S("y")}, "", "1,x,y,2,3", {"4", "3", "2", "1", "0"}},
        {{N(0), N(2)}, "1,2", "3", {"0"}},
        {{N(1), N(1), S("x")}, "2", "1,x,3", {"2", "1", "0"}},
        {{N(-1), N(5), S("x"), S("y")}, "3", "1,2,x,y", {"3", "2", "1", "0"}},
    };
    for (const auto& c : cases) {
        ArrayObject* a = Array({N(1), N(2), N(3)});
        EXPECT_EQ(vm.ToString(Call(a, "splice", c.args)), c.removed);
        EXPECT_EQ(Joined(a), c.after);
        EXPECT_EQ(vm.EnumerableKeys(a), c.keys);
    }
}

TEST_F(ArrayTest, ElementsAreFoundByNumberWhateverTheOrderTheyCameIn) {
    Object* o = vm.NewObject();
    for (const char* name : {"2", "x", "0", "1", "5", "3", "4"}) vm.Set(o, name, S(name));
    EXPECT_TRUE(vm.Delete(o, "0"));
    EXPECT_TRUE(vm.Delete(o, "4"));
    vm.Set(o, "0", S("again"));
    for (auto [name, value] : {std::pair{"0", "again"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "undefined"},
                               {"5", "5"}, {"x", "x"}, {"00", "undefined"}})
        EXPECT_EQ(vm.ToString(vm.Get(o, name)), value) << name;
    EXPECT_EQ(vm.EnumerableKeys(o), (Keys{"0", "3", "5", "1", "x", "2"}));
}

TEST_F(ArrayTest, ShiftTurnsHolesIntoElements) {
    ArrayObject* a = vm.NewArray();
    vm.Set(a, "3", N(3));
    Call(a, "shift");
    EXPECT_EQ(vm.EnumerableKeys(a), (Keys{"2", "1", "0"}));
    EXPECT_EQ(Length(a), 3);
}

TEST_F(ArrayTest, SortOrdersMixedValues) {
    const double inf = INFINITY;
    const struct {
        std::vector<Value> items;
        int flags;
        const char* result;  // what sort returns, as text
    } cases[] = {
        {{N(4), N(1), N(3), N(22), N(2)}, 0, "1,2,22,3,4"},
        {{N(4), N(1), N(3), N(22), N(2)}, 16, "1,2,3,4,22"},
        {{N(inf), N(NAN), N(4), N(1), N(NAN), N(-inf)}, 16, "-Infinity,1,4,Infinity,NaN,NaN"},
        // NUMERIC compares two numbers by value and anything else as text.
        {{S("test"), N(4), N(1), S("22"), Value(), N(3), N(23), N(2), Value::Bool(true)},
         16 | 2,
         "undefined,true,test,23,4,3,22,2,1"},
        {{S("b"), S("A"), S("a"), S("B")}, 1, "a,A,b,B"},
        {{S("b"), S("A"), S("a"), S("B")}, 0, "A,B,a,b"},
        // Equal keys keep the order the player's quicksort leaves them in.
        {{S("TeSt"), S("h\u00ebllo"), S("H\u00cbLLO"), S("test")}, 1, "H\u00cbLLO,h\u00ebllo,TeSt,test"},
        {{S("h\u00ebllo"), S("H\u00cbLLO"), S("TeSt"), S("test")}, 1, "h\u00ebllo,H\u00cbLLO,TeSt,test"},
        // DESCENDING reverses the ascending result, equal keys included.
        {{S("TeSt"), S("h\u00ebllo"), S("H\u00cbLLO"), S("test")}, 1 | 2, "test,TeSt,h\u00ebllo,H\u00cbLLO"},
        {{N(3), N(1), N(2)}, 8, "1,2,0"},
        {{N(1), N(2), N(1)}, 4, "0"},
        {{Value::Null(), Value::Bool(false), Value()}, 0, "false,null,undefined"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        ArrayObject* a = vm.NewArray();
        for (const Value& v : cases[i].items) a->Push(v);
        EXPECT_EQ(vm.ToString(Call(a, "sort", {N(cases[i].flags)})), cases[i].result) << "case " << i;
    }
}

// The pivot is the first element of each range: a script comparator sees the
// player's calls in the player's order, and its fractions and NaN keep their sign.
TEST_F(ArrayTest, SortCallsTheComparatorAsThePlayerDoes) {
    const struct {
        std::vector<double> items;
        double scale;  // the comparator answers (a - b) * scale
        const char* calls;
        const char* result;
    } cases[] = {
        {{3, 1, 2}, 1, "3:1 3:2 2:1 ", "1,2,3"},
        {{1, 2}, 1, "1:2 ", "1,2"},
        {{2, 3, 1, 3}, 1, "2:3 2:3 2:1 2:1 2:3 2:3 2:1 3:3 ", "1,2,3,3"},
        {{0.25, 0.5, 0}, 1, "0.25:0.5 0.25:0 0.25:0 0.25:0.5 0.25:0 ", "0,0.25,0.5"},
        {{3, 1, 2}, NAN, "3:1 3:2 3:1 1:2 ", "3,1,2"},
    };
    for (const auto& c : cases) {
        std::string calls;
        FunctionObject* comparator = vm.NewNative([&](Vm& v, CallContext& cc) {
            calls += v.ToString(cc.Arg(0)) + ":" + v.ToString(cc.Arg(1)) + " ";
            return N((v.ToNumber(cc.Arg(0)) - v.ToNumber(cc.Arg(1))) * c.scale);
        });
        ArrayObject* a = vm.NewArray();
        for (double d : c.items) a->Push(N(d));
        Call(a, "sort", {Value::Obj(comparator)});
        EXPECT_EQ(calls, c.calls) << c.result;
        EXPECT_EQ(Joined(a), c.result);
    }
}

TEST_F(ArrayTest, MethodsWorkOnPlainObjects) {
    Object* o = vm.NewObject();
    vm.Set(o, "0", S("a"));
    vm.Set(o, "1", S("b"));
    vm.Set(o, "length", N(2));
    Value shift = vm.Get(vm.Protos().array, "shift");
    EXPECT_EQ(vm.ToString(vm.CallValue(shift, Value::Obj(o), {})), "a");
    EXPECT_EQ(vm.ToNumber(vm.Get(o, "length")), 1);
    EXPECT_EQ(vm.ToString(vm.Get(o, "0")), "b");
}

// A length in the billions with a few elements: every method finishes without
// walking the holes and the object stays small.
TEST_F(ArrayTest, HugeLengthsStayBounded) {
    const struct {
        const char* method;
        std::vector<Value> args;
        double length;   // afterwards
        const char* at0; // element 0 afterwards
    } cases[] = {
        {"shift", {}, 2147483646, "b"},
        // One past 2^31 - 1 wraps the length below zero, which drops every element.
        {"unshift", {S("z")}, INT32_MIN, "undefined"},
        {"reverse", {}, 2147483647, "undefined"},
        {"sort", {}, 2147483647, "a"},
        {"splice", {N(1), N(1)}, 2147483646, "a"},
        {"pop", {}, 2147483646, "a"},
        {"push", {S("z")}, INT32_MIN, "undefined"},
    };
    for (const auto& c : cases) {
        ArrayObject* a = Array({S("a"), S("b"), S("c")});
        vm.Set(a, "length", N(2147483647));
        Call(a, c.method, c.args);
        EXPECT_EQ(Length(a), c.length) << c.method;
        EXPECT_EQ(vm.ToString(vm.Get(a, "0")), c.at0) << c.method;
        EXPECT_LE(a->Slots().size(), 8u) << c.method;
    }
    ArrayObject* a = Array({S("a")});
    vm.Set(a, "length", N(2147483647));
    EXPECT_EQ(vm.ToNumber(vm.Get(Call(a, "slice", {N(0), N(5)}).AsObject(), "length")), 5);
    EXPECT_EQ(a->Values().size(), 1u);
    // join has to visit every index: the step budget stops it.
    EXPECT_THROW(Call(a, "join"), ScriptAbort);
}

// Random assignments and method calls over extreme lengths: nothing throws
// past the VM, and an object grows only by what one call may materialise.
TEST_F(ArrayTest, RandomOperationsOverExtremeLengthsStayBounded) {
    std::mt19937 random(20261211);
    const double lengths[] = {0, 1, 3, -1, -2147483648.0, 2147483647, 4294967295.0, 65536, 1e12, NAN};
    const char* methods[] = {"push", "pop", "shift", "unshift", "reverse", "sort", "splice", "slice", "concat"};
    ArrayObject* a = vm.NewArray();
    for (int step = 0; step < 400; ++step) {
        const size_t before = a->Slots().size();
        switch (random() % 3) {
        case 0: vm.Set(a, "length", N(lengths[random() % std::size(lengths)])); break;
        case 1: vm.Set(a, IndexName(static_cast<int64_t>(random() % 8)), N(step)); break;
        default: {
            std::vector<Value> args{N(static_cast<double>(random() % 4)), N(static_cast<double>(random() % 3))};
            vm.CallValue(vm.Get(a, methods[random() % std::size(methods)]), Value::Obj(a), args);
        }
        }
        ASSERT_LE(a->Slots().size(), before + 65536 + 8) << "step " << step;
        if (a->Slots().size() > 1000) a = vm.NewArray();  // keep the run short
    }
}

}  // namespace
}  // namespace velmora::avm1
