/*
 * Checks the builtin natives from the script's side: each case calls methods through the Vm and
 * compares results, mostly as the text ToString makes of them. BuiltinsTest gives each test a
 * fresh RecordingHost and a Vm at SWF version 8, and its helpers turn calls into text.
 * Free-standing tests build their own Vm when a case needs another version or host. ZonedHost
 * replaces the host's clock and time zone so Date results can be traced by hand, and the interval
 * and broadcaster tests watch effects through the host's clock and trace lines.
 */
#include "engine/avm1/builtins.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/avm1/test_support.h"

namespace velmora::avm1 {
namespace {

using Lines = std::vector<std::string>;

class BuiltinsTest : public ::testing::Test {
protected:
    // Declared before vm so it is constructed first; vm is built from it.
    test::RecordingHost host;
    // The third argument is the SWF version, as the free-standing tests pass c.version there.
    Vm vm{host, nullptr, 8};

    Value S(const char* s) { return Value::String(s); }
    Value N(double n) { return Value::Number(n); }
    ArrayObject* Array(std::initializer_list<Value> items) {
        ArrayObject* a = vm.NewArray();
        for (const Value& v : items) a->Push(v);
        return a;
    }
    // Results are compared as the text ToString gives, so numbers appear as "3" and arrays as
    // comma-joined lists.
    std::string Call(const Value& target, const char* method, std::initializer_list<Value> args = {}) {
        std::vector<Value> list(args);
        return vm.ToString(vm.CallMethod(target, method, list));
    }
    std::string Global(const char* fn, std::initializer_list<Value> args) {
        std::vector<Value> list(args);
        // Calls a global function with undefined as this.
        return vm.ToString(vm.CallValue(vm.Get(vm.Global(), fn), Value(), list));
    }
};

// align keeps only the letters L, T, R and B, in either case, and writes each once in the order L,
// T, R, B; true converts to "true", which holds t and r, giving "TR". An unknown scale mode
// becomes showAll, and known ones are respelled in the player's case.
TEST_F(BuiltinsTest, StageAlignAndScaleModeKeepWhatThePlayerUnderstands) {
    Object* stage = vm.Get(vm.Global(), "Stage").AsObject();
    ASSERT_TRUE(stage);
    const struct {
        const char* property;
        Value value;
        const char* expected;
    } cases[] = {
        {"align", S("TL"), "LT"}, {"align", S("bR"), "RB"}, {"align", S("TllLBbbtRrrlBr"), "LTRB"},
        {"align", S("asdf"), ""}, {"align", Value::Bool(true), "TR"},
        {"scaleMode", S("EXACTFIT"), "exactFit"}, {"scaleMode", S("noborder"), "noBorder"},
        {"scaleMode", S("zoom"), "showAll"},
    };
    for (const auto& c : cases) {
        vm.Set(stage, c.property, c.value);
        EXPECT_EQ(vm.ToString(vm.Get(stage, c.property)), c.expected) << c.property << " " << vm.ToString(c.value);
    }
}

TEST_F(BuiltinsTest, ArraySortFlags) {
    const struct {
        int flags;
        const char* expected;
    } cases[] = {
        {0, "10,2,C,a,b"},
        {1, "10,2,a,b,C"},
        {2, "b,a,C,2,10"},
        {8, "2,4,1,3,0"},
    };
    // From the expectations: flags 0 orders by code unit, so digits come before capitals and
    // capitals before small letters; 1 ignores case; 2 reverses; 8 returns original indices in
    // sorted order, here 2,4,1,3,0 for "10","2","C","a","b".
    for (const auto& c : cases) {
        ArrayObject* a = Array({S("b"), S("C"), S("10"), S("a"), S("2")});
        Value r = vm.CallMethod(Value::Obj(a), "sort", std::vector<Value>{N(c.flags)});
        EXPECT_EQ(vm.ToString(r), c.expected) << "flags " << c.flags;
    }
    // Flag 16 compares as numbers, so 9 comes before 10 and 100, unlike the text order of flag 0.
    ArrayObject* numbers = Array({N(10), N(9), N(100)});
    Call(Value::Obj(numbers), "sort", {N(16)});
    EXPECT_EQ(Call(Value::Obj(numbers), "join"), "9,10,100");
    ArrayObject* dup = Array({N(1), N(1)});
    EXPECT_EQ(Call(Value::Obj(dup), "sort", {N(4)}), "0");  // unique sort fails on duplicates
}

TEST_F(BuiltinsTest, ArraySortWithAComparatorThatLies) {
    // A comparator giving random answers must not break the array.
    auto* liar = vm.NewNative([](Vm& v, CallContext&) { return Value::Number((v.NextRandom() % 3) - 1.0); });
    ArrayObject* a = vm.NewArray();
    for (int i = 0; i < 200; ++i) a->Push(N(i));
    vm.CallMethod(Value::Obj(a), "sort", std::vector<Value>{Value::Obj(liar)});
    // Length 200 and the sum 19900 of 0 through 199 are checked after the sort.
    EXPECT_EQ(a->Length(), 200);
    double sum = 0;
    for (const Value& v : a->Values()) sum += v.AsNumber();
    EXPECT_EQ(sum, 199 * 200 / 2);
}

TEST_F(BuiltinsTest, ArraySpliceSliceConcat) {
    ArrayObject* a = Array({N(1), N(2), N(3), N(4), N(5)});
    // splice(1, 2, "x") returns the removed 2 and 3 and leaves 1, x, 4, 5.
    EXPECT_EQ(Call(Value::Obj(a), "splice", {N(1), N(2), S("x")}), "2,3");
    EXPECT_EQ(Call(Value::Obj(a), "join", {S("-")}), "1-x-4-5");
    EXPECT_EQ(Call(Value::Obj(a), "slice", {N(-2)}), "4,5");
    // An array argument is spread one level into the result; a plain value is appended as is.
    EXPECT_EQ(Call(Value::Obj(a), "concat", {N(6), Value::Obj(Array({N(7), N(8)}))}), "1,x,4,5,6,7,8");
    // unshift returns the new length; shift and pop return the removed elements.
    EXPECT_EQ(Call(Value::Obj(a), "unshift", {N(0)}), "5");
    EXPECT_EQ(Call(Value::Obj(a), "shift"), "0");
    EXPECT_EQ(Call(Value::Obj(a), "pop"), "5");
    Call(Value::Obj(a), "reverse");
    EXPECT_EQ(Call(Value::Obj(a), "toString"), "4,x,1");
}

TEST_F(BuiltinsTest, ArrayLengthAndIndexProperties) {
    ArrayObject* a = Array({N(1)});
    // Writing index 3 on a one-element array raises length to 4.
    vm.Set(a, "3", S("z"));
    EXPECT_EQ(vm.ToNumber(vm.Get(a, "length")), 4);
    // Lowering length drops index 3; join then shows the never-set index 1 as undefined.
    vm.Set(a, "length", N(2));
    EXPECT_TRUE(vm.Get(a, "3").IsUndefined());
    EXPECT_EQ(Call(Value::Obj(a), "join"), "1,undefined");
}

TEST_F(BuiltinsTest, StringMethodsIndexCodeUnits) {
    Value s = S("Hello, 世界");
    // The last two characters each take one UTF-16 unit, so length is 9 although the UTF-8 form is
    // longer.
    EXPECT_EQ(vm.ToNumber(vm.GetValueMember(s, "length")), 9);
    EXPECT_EQ(Call(s, "charAt", {N(7)}), "世");
    EXPECT_EQ(Call(s, "charCodeAt", {N(8)}), "30028");
    // Searching from 3 finds the "l" at 3 itself.
    EXPECT_EQ(Call(s, "indexOf", {S("l"), N(3)}), "3");
    EXPECT_EQ(Call(s, "lastIndexOf", {S("l")}), "3");
    EXPECT_EQ(Call(s, "substring", {N(5), N(0)}), "Hello");
    EXPECT_EQ(Call(s, "substr", {N(-2), N(1)}), "世");
    EXPECT_EQ(Call(s, "slice", {N(1), N(-4)}), "ello");
    EXPECT_EQ(Call(s, "toUpperCase"), "HELLO, 世界");
    // Joined back with commas, the four pieces, empty one included, read as the input.
    EXPECT_EQ(Call(S("a,b,,c"), "split", {S(",")}), "a,b,,c");
    Value parts = vm.CallMethod(S("a,b,,c"), "split", std::vector<Value>{S(","), N(2)});
    EXPECT_EQ(vm.ToNumber(vm.GetValueMember(parts, "length")), 2);
    // String called as a function converts its argument to text.
    EXPECT_EQ(Global("String", {N(1.5)}), "1.5");
}

TEST(StringMethods, ArgumentEdgeCases) {
    // Positions wrap like 32-bit integers, undefined takes the default, null is 0,
    // and a call without arguments gives undefined.
    const Value u;
    const Value null = Value::Null();
    auto n = [](double v) { return Value::Number(v); };
    auto s = [](const char* v) { return Value::String(v); };
    // Traced: 4294967303 wraps to 7, and the first "test" at or after 7 is at 11; lastIndexOf with
    // null searches back from 0 and finds nothing; slice(4294967296, 4294967298) becomes slice(0,
    // 2); SWF 5 splits "a,b" on an empty separator into one element holding the whole text.
    const struct {
        int version;
        const char* text;
        const char* method;
        std::vector<Value> args;
        const char* expected;
    } cases[] = {
        {8, "Hello test test", "indexOf", {s("test"), n(4294967303.0)}, "11"},
        {8, "Hello test test", "indexOf", {s(""), n(100)}, "-1"},
        {8, "Hello test test", "indexOf", {}, "undefined"},
        {8, "Hello test test", "lastIndexOf", {s("test"), null}, "-1"},
        {8, "Hello test test", "lastIndexOf", {s("test"), u}, "11"},
        {8, "Hello test test", "lastIndexOf", {s("test"), n(4294967302.0)}, "6"},
        {8, "Hello", "slice", {n(4294967296.0), n(4294967298.0)}, "He"},
        {8, "Hello", "slice", {null, null}, ""},
        {8, "Hello", "substr", {n(4294967296.0), n(-4294967294.0)}, "He"},
        {8, "Hello", "substr", {n(3), null}, ""},
        {8, "Hello", "substring", {n(4294967296.0), n(-4294967294.0)}, "He"},
        {8, "Hello", "substring", {}, "undefined"},
        {8, "a,b", "split", {u, n(0)}, "a,b"},
        {5, "a,b", "split", {u}, "a,b"},
        {5, "a,b", "split", {s("")}, "a,b"},
        {8, "ab", "charCodeAt", {n(5)}, "NaN"},
        {5, "ab", "charCodeAt", {n(5)}, "0"},
    };
    // Each case gets its own host and Vm so its version applies to it alone.
    for (const auto& c : cases) {
        test::RecordingHost host;
        Vm vm(host, nullptr, c.version);
        Value r = vm.CallMethod(Value::String(c.text), c.method, c.args);
        EXPECT_EQ(r.IsUndefined() ? "undefined" : vm.ToString(r), c.expected)
            << c.text << "." << c.method << " v" << c.version;
    }
}

TEST_F(BuiltinsTest, SplitCountsAndFromCharCodeStopsAtZero) {
    // On SWF 8 an empty separator splits "a,b" into its three code units.
    Value parts = vm.CallMethod(S("a,b"), "split", std::vector<Value>{S("")});
    EXPECT_EQ(vm.ToNumber(vm.GetValueMember(parts, "length")), 3);
    vm.SetVersion(5);
    // On SWF 5 an undefined separator means a comma.
    parts = vm.CallMethod(S("a,b"), "split", std::vector<Value>{Value()});
    EXPECT_EQ(vm.ToNumber(vm.GetValueMember(parts, "length")), 2);
    vm.SetVersion(8);
    Value ctor = vm.Get(vm.Global(), "String");
    // 80 is kept, the 0 ends the text and 82 is never reached.
    EXPECT_EQ(vm.ToString(vm.CallMethod(ctor, "fromCharCode", std::vector<Value>{N(80), N(0), N(82)})), "P");
}

TEST_F(BuiltinsTest, CaseMappingUsesThePlayersTable) {
    // U+0130 lowers to i, Georgian capitals to U+10D0.., long s uppers to S, and
    // U+03C2 (final sigma) uppers to the unassigned U+03A2 it is paired with.
    EXPECT_EQ(Call(S("\xC4\xB0\xC3\x80\xE1\x82\xA0"), "toLowerCase"), "i\xC3\xA0\xE1\x83\x90");
    EXPECT_EQ(Call(S("\xC5\xBF\xCF\x82\xC3\xBF"), "toUpperCase"), "S\xCE\xA2\xC5\xB8");
    EXPECT_EQ(Call(S("teST\xE4\xB8\x96"), "toUpperCase"), "TEST\xE4\xB8\x96");
}

TEST_F(BuiltinsTest, NumberAndMath) {
    EXPECT_EQ(Call(N(255), "toString", {N(16)}), "ff");
    EXPECT_EQ(Global("isNaN", {S("x")}), "true");
    EXPECT_EQ(Global("isFinite", {S("12")}), "true");
    Value math = vm.Get(vm.Global(), "Math");
    // Halves round toward positive infinity, so -2.5 gives -2 and 2.5 gives 3.
    EXPECT_EQ(Call(math, "round", {N(-2.5)}), "-2");
    EXPECT_EQ(Call(math, "round", {N(2.5)}), "3");
    // With no arguments max gives -Infinity; a non-numeric argument makes min NaN.
    EXPECT_EQ(Call(math, "max"), "-Infinity");
    EXPECT_EQ(Call(math, "min", {N(3), S("x")}), "NaN");
    EXPECT_EQ(Call(math, "pow", {N(2), N(10)}), "1024");
    // A hundred draws, each required to lie in [0, 1).
    for (int i = 0; i < 100; ++i) {
        double r = vm.ToNumber(vm.CallMethod(math, "random", {}));
        ASSERT_TRUE(r >= 0 && r < 1);
    }
}

// Radix 0 detects the base: "0x" means hex, a leading 0 means octal when the digits allow it
// ("010" is 8) and decimal otherwise ("019" is 19); radix 1 gives NaN. Parsing stops at the first
// unusable character, as "42px" shows.
TEST(GlobalFunctions, ParseIntAndParseFloat) {
    const struct {
        const char* text;
        int radix;
        double expected;
    } cases[] = {
        {"42px", 0, 42}, {"  -17", 0, -17}, {"0x1A", 0, 26}, {"010", 0, 8}, {"019", 0, 19},
        {"ff", 16, 255}, {"0xff", 16, 255}, {"z", 36, 35}, {"12", 1, std::nan("")}, {"abc", 0, std::nan("")},
    };
    for (const auto& c : cases) {
        double got = ParseInt(c.text, c.radix);
        // NaN never equals itself, so those cases are checked with isnan.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << c.text;
        } else {
            EXPECT_EQ(got, c.expected) << c.text;
        }
    }
    EXPECT_EQ(ParseFloat("3.5e2xyz"), 350);
    EXPECT_EQ(ParseFloat(" .5"), 0.5);
    // A trailing "e" with no exponent digits is ignored, while text starting with "e" holds no
    // number at all.
    EXPECT_EQ(ParseFloat("1e"), 1);
    EXPECT_TRUE(std::isnan(ParseFloat("e5")));
}

TEST(GlobalFunctions, EscapeKeepsOnlyLettersAndDigits) {
    // Everything but ASCII letters and digits becomes %XX with upper-case hex, one per byte, so a
    // two-byte UTF-8 character gives two escapes.
    EXPECT_EQ(Escape("aZ9@*_+-./ "), "aZ9%40%2A%5F%2B%2D%2E%2F%20");
    EXPECT_EQ(Escape("\xC4\x80"), "%C4%80");
    // A NUL byte ends the escaping.
    EXPECT_EQ(Escape(std::string_view("ab\0cd", 5)), "ab");
    // An incomplete escape is copied as it is.
    EXPECT_EQ(Unescape("%41%2"), "A%2");
}

TEST_F(BuiltinsTest, DateFieldsAndArithmetic) {
    // Months count from 0, so (2000, 1, 29, 12) is 29 February 2000 at noon UTC, 951825600000 ms.
    Value utc = vm.CallMethod(vm.Get(vm.Global(), "Date"), "UTC", std::vector<Value>{N(2000), N(1), N(29), N(12)});
    EXPECT_EQ(vm.ToNumber(utc), 951825600000.0);
    Value date = vm.Construct(vm.Get(vm.Global(), "Date").AsObject(), std::vector<Value>{utc});
    EXPECT_EQ(Call(date, "getFullYear"), "2000");
    EXPECT_EQ(Call(date, "getMonth"), "1");
    EXPECT_EQ(Call(date, "getDate"), "29");
    // That day is a Tuesday, day 2 with Sunday as 0.
    EXPECT_EQ(Call(date, "getDay"), "2");
    Call(date, "setMonth", {N(12)});  // rolls into the next year
    EXPECT_EQ(Call(date, "getFullYear"), "2001");
    EXPECT_EQ(Call(date, "getMonth"), "0");
    // The fixture host reports no offset, so the local text shows GMT+0000.
    EXPECT_EQ(Call(date, "toString"), "Mon Jan 29 12:00:00 GMT+0000 2001");
    Value early = vm.Construct(vm.Get(vm.Global(), "Date").AsObject(), std::vector<Value>{N(-1)});
    // One millisecond before the epoch is the last millisecond of 1969.
    EXPECT_EQ(Call(early, "getFullYear"), "1969");
    EXPECT_EQ(Call(early, "getMilliseconds"), "999");
}

// A host in a time zone `offsetMinutes` east of UTC that moves `dstMinutes` further
// from `dstStartUtcMs` on, with its calendar at `nowUtcMs`.
class ZonedHost : public test::RecordingHost {
public:
    // Offsets are in minutes east of UTC; leaving dstMinutes at 0 gives a fixed zone.
    ZonedHost(int offsetMinutes, int dstMinutes = 0, double dstStartUtcMs = 0)
        : m_offset(offsetMinutes), m_dst(dstMinutes), m_dstStart(dstStartUtcMs) {}
    double UtcMilliseconds() override { return nowUtcMs; }
    double LocalOffsetMs(double utcMs) override {
        // Example: offset 345 and dst 60 from the start on give 405 minutes, 24300000 ms.
        return (m_offset + (utcMs >= m_dstStart ? m_dst : 0)) * 60000.0;
    }
    // Public so a test can set the clock before or after making the Vm.
    double nowUtcMs = 0;

private:
    int m_offset, m_dst;
    double m_dstStart;
};

TEST(DateTimeZone, LocalFieldsAndTextFollowTheHostZone) {
    const struct {
        int offsetMinutes;
        double time;
        const char* text;
        const char* hoursDateDay;     // local getHours, getDate, getDay
        const char* utcHoursDateDay;  // the UTC ones
        const char* timezoneOffset;
    } cases[] = {
        {345, 123456, "Thu Jan 1 05:47:03 GMT+0545 1970", "5 1 4", "0 1 4", "-345"},
        {-480, 0, "Wed Dec 31 16:00:00 GMT-0800 1969", "16 31 3", "0 1 4", "480"},
        {780, 951825600000, "Wed Mar 1 01:00:00 GMT+1300 2000", "1 1 3", "12 29 2", "-780"},
        {0, -1, "Wed Dec 31 23:59:59 GMT+0000 1969", "23 31 3", "23 31 3", "0"},
    };
    // Traced: 123456 ms is 00:02:03.456 UTC, which at +05:45 is 05:47:03; 951825600000 at +13:00
    // is 1 March 01:00 local, a Wednesday, while UTC is still Tuesday the 29th. getTimezoneOffset
    // has the opposite sign to the zone.
    for (const auto& c : cases) {
        ZonedHost host(c.offsetMinutes);
        Vm vm(host, nullptr, 8);
        Value date =
            vm.Construct(vm.Get(vm.Global(), "Date").AsObject(), std::vector<Value>{Value::Number(c.time)});
        auto call = [&](const char* method) { return vm.ToString(vm.CallMethod(date, method, {})); };
        EXPECT_EQ(call("toString"), c.text);
        EXPECT_EQ(call("getHours") + " " + call("getDate") + " " + call("getDay"), c.hoursDateDay) << c.text;
        EXPECT_EQ(call("getUTCHours") + " " + call("getUTCDate") + " " + call("getUTCDay"), c.utcHoursDateDay)
            << c.text;
        EXPECT_EQ(call("getTimezoneOffset"), c.timezoneOffset) << c.text;
    }
}

TEST(DateTimeZone, LocalFieldsGoInThroughTheZoneAndTheClockComesFromTheHost) {
    // Five hours and three quarters ahead of UTC, one more hour from 2001-02-03 00:00 UTC.
    ZonedHost host(345, 60, 981158400000);
    // 99 minutes 54 seconds before the shift: 22:20:06 UTC on 2 February, which is 04:05:06 local
    // at +05:45.
    host.nowUtcMs = 981152406000;
    Vm vm(host, nullptr, 8);
    Object* ctor = vm.Get(vm.Global(), "Date").AsObject();
    auto number = [&](const Value& v, const char* method, std::vector<Value> args = {}) {
        return vm.ToNumber(vm.CallMethod(v, method, args));
    };
    const auto N = [](double n) { return Value::Number(n); };
    // Local fields name the moment the host's zone gives them, before and after the shift.
    EXPECT_EQ(
        number(vm.Construct(ctor, std::vector<Value>{N(2001), N(1), N(3), N(4), N(5), N(6)}), "getTime"),
        981152406000);
    // Noon local on 3 February is after the shift, so 405 minutes come off: 12:00 less 6:45 is
    // 05:15 UTC.
    EXPECT_EQ(number(vm.Construct(ctor, std::vector<Value>{N(2001), N(1), N(3), N(12)}), "getTime"),
              981158400000 + (12 * 60 - 405) * 60000.0);
    // Date.UTC and the UTC setters do not convert.
    EXPECT_EQ(number(Value::Obj(ctor), "UTC", {N(2001), N(1), N(2), N(22), N(20), N(6)}), 981152406000);
    Value now = vm.Construct(ctor, {});
    EXPECT_EQ(number(now, "getTime"), 981152406000);
    // Date called without new gives the text of the host's current time.
    EXPECT_EQ(vm.ToString(vm.CallValue(Value::Obj(ctor), Value(), {})), "Sat Feb 3 04:05:06 GMT+0545 2001");
    // setHours(0) moves local 04:05:06 to 00:05:06, still before the shift, so exactly four hours
    // come off.
    EXPECT_EQ(number(now, "setHours", {N(0)}), 981152406000 - 4 * 3600000.0);
    // That time is 18:20:06 UTC on 2 February; setUTCHours(0) keeps minutes and seconds, giving
    // 00:20:06 UTC the same day.
    EXPECT_EQ(number(now, "setUTCHours", {N(0)}), 981072000000 + 20 * 60000 + 6000);
    // 00:20:06 UTC plus 5:45 is 06:05:06 local.
    EXPECT_EQ(number(now, "getHours"), 6);
}

TEST_F(BuiltinsTest, IntervalsFollowTheHostClock) {
    int calls = 0;
    auto* fn = vm.NewNative([&calls](Vm&, CallContext&) {
        ++calls;
        return Value();
    });
    std::vector<Value> args = {Value::Obj(fn), N(100)};
    Value id = vm.CallValue(vm.Get(vm.Global(), "setInterval"), Value(), args);
    std::vector<Value> once = {Value::Obj(fn), N(50)};
    vm.CallValue(vm.Get(vm.Global(), "setTimeout"), Value(), once);
    // host.now is the clock the timers read; at 60 only the 50 ms timeout is due.
    host.now = 60;
    vm.RunIntervals();
    EXPECT_EQ(calls, 1);  // the timeout
    host.now = 100;
    // At 100 the interval fires; at 150 nothing is due, its next run being at 200.
    vm.RunIntervals();
    host.now = 150;
    vm.RunIntervals();
    EXPECT_EQ(calls, 2);
    host.now = 200;
    vm.RunIntervals();
    EXPECT_EQ(calls, 3);
    vm.CallValue(vm.Get(vm.Global(), "clearInterval"), Value(), std::vector<Value>{id});
    // After clearInterval no call happens even far past later due times, and the timeout never ran
    // again.
    host.now = 1000;
    vm.RunIntervals();
    EXPECT_EQ(calls, 3);
}

TEST_F(BuiltinsTest, FunctionCallAndApplyAndBroadcaster) {
    auto* self = vm.NewNative([](Vm& v, CallContext& c) {
        return Value::String(v.ToString(v.Get(c.thisValue.AsObject(), "name")) + std::to_string(c.args.size()));
    });
    Object* o = vm.NewObject();
    vm.Set(o, "name", S("o"));
    // call passes o as this and the rest as arguments, giving "o" and the count 2.
    EXPECT_EQ(Call(Value::Obj(self), "call", {Value::Obj(o), N(1), N(2)}), "o2");
    // apply spreads one array into the arguments.
    EXPECT_EQ(Call(Value::Obj(self), "apply", {Value::Obj(o), Value::Obj(Array({N(1)}))}), "o1");

    Object* source = vm.NewObject();
    vm.CallMethod(vm.Get(vm.Global(), "AsBroadcaster"), "initialize", std::vector<Value>{Value::Obj(source)});
    Object* listener = vm.NewObject();
    vm.Set(listener, "onPing", Value::Obj(vm.NewNative([this](Vm& v, CallContext& c) {
        host.Trace("ping " + v.ToString(c.Arg(0)));
        return Value();
    })));
    Call(Value::Obj(source), "addListener", {Value::Obj(listener)});
    Call(Value::Obj(source), "addListener", {Value::Obj(listener)});  // once only
    // The listener added twice is called once.
    Call(Value::Obj(source), "broadcastMessage", {S("onPing"), N(7)});
    Call(Value::Obj(source), "removeListener", {Value::Obj(listener)});
    // After removal the 8 is never traced.
    Call(Value::Obj(source), "broadcastMessage", {S("onPing"), N(8)});
    EXPECT_EQ(host.lines, (Lines{"ping 7"}));
}

TEST_F(BuiltinsTest, ArrayHolesAreNotEnumeratedAndReadThroughThePrototype) {
    ArrayObject* a = vm.NewArray();
    vm.Set(a, "3", S("d"));
    vm.Set(a, "1", S("b"));
    EXPECT_EQ(vm.ToNumber(vm.Get(a, "length")), 4);
    // Elements are ordinary properties: for-in lists them newest first, whatever their index.
    EXPECT_EQ(vm.EnumerableKeys(a), (std::vector<std::string>{"1", "3"}));
    vm.Set(vm.Protos().array, "0", S("from proto"));
    // A hole reads through Array.prototype, so join sees the prototype's "0" while index 2 stays
    // undefined.
    EXPECT_EQ(vm.ToString(vm.Get(a, "0")), "from proto");
    EXPECT_EQ(Call(Value::Obj(a), "join"), "from proto,b,undefined,d");
    // Rewriting methods turn holes into real undefined elements.
    Call(Value::Obj(a), "reverse");
    // After reverse all four indices are own, enumerable properties.
    EXPECT_EQ(vm.EnumerableKeys(a).size(), 4u);
}

TEST_F(BuiltinsTest, MathConvertsItsFirstTwoArguments) {
    int conversions = 0;
    Object* counted = vm.NewObject();
    vm.Set(counted, "valueOf", Value::Obj(vm.NewNative([&conversions](Vm&, CallContext&) {
        ++conversions;
        return Value::Number(-2);
    })));
    Value math = vm.Get(vm.Global(), "Math");
    // abs uses only its first argument, yet the first two are converted: two valueOf calls.
    EXPECT_EQ(Call(math, "abs", {Value::Obj(counted), Value::Obj(counted), Value::Obj(counted)}), "2");
    EXPECT_EQ(conversions, 2);
    // random ignores its arguments after converting them; so does an unknown Math native.
    Call(math, "random", {Value::Obj(counted), Value::Obj(counted), Value::Obj(counted)});
    EXPECT_EQ(conversions, 4);
    // ASnative(200, 50) names a native the VM does not know; it still converts two arguments and
    // gives NaN.
    Value unknown = vm.CallValue(vm.Get(vm.Global(), "ASnative"), Value(), std::vector{N(200), N(50)});
    EXPECT_EQ(vm.ToString(vm.CallValue(unknown, Value(), std::vector{Value::Obj(counted), Value::Obj(counted)})),
              "NaN");
    EXPECT_EQ(conversions, 6);
    // min and max compare the first two arguments only; one argument gives NaN.
    EXPECT_EQ(Call(math, "min", {N(3), N(2), N(1)}), "2");
    // One argument leaves the second undefined, which gives NaN.
    EXPECT_EQ(Call(math, "max", {N(-1)}), "NaN");
    EXPECT_EQ(Call(math, "max", {}), "-Infinity");
    EXPECT_EQ(Call(math, "min", {N(2), Value()}), "NaN");
}

TEST_F(BuiltinsTest, TextFormatConvertsWhatItIsGiven) {
    Object* ctor = vm.Get(vm.Global(), "TextFormat").AsObject();
    ASSERT_TRUE(ctor);
    // The constructor truncates pixel values and leaves an unknown align unset; assignment
    // rounds halves to even, keeps margins at 0 or more and ignores an unknown align.
    const struct {
        const char* property;
        size_t argument;  // of the constructor
        Value given;
        const char* constructed;
        const char* assigned;  // over a format made with align "right" and margins 4
    } kCases[] = {
        {"size", 1, Value::Number(-10.9), "-10", "-11"},
        {"size", 1, Value::Number(2.5), "2", "2"},
        {"size", 1, Value::Number(-9.5), "-9", "-10"},
        {"indent", 11, Value::Number(1.5), "1", "2"},
        {"leftMargin", 9, Value::Number(-10.5), "-10", "0"},
        {"rightMargin", 10, Value::Number(19.5), "19", "20"},
        {"color", 2, Value::Number(-11), "4294967285", "4294967285"},
        {"bold", 3, Value::Number(0.5), "true", "true"},
        {"font", 0, Value::Number(1.5), "1.5", "1.5"},
        {"align", 8, Value::String("middle"), "null", "right"},
        {"align", 8, Value::String("CENTER"), "center", "center"},
        {"align", 8, Value::Null(), "null", "right"},
        {"size", 1, Value(), "null", "null"},
    };
    // Constructed values truncate toward zero (-10.9 gives -10) while assigned ones round halves
    // to even (2.5 gives 2, -9.5 gives -10, 19.5 gives 20); a color of -11 reads as 4294967285,
    // which is 2^32 - 11.
    for (const auto& c : kCases) {
        // Thirteen undefined arguments, with the one under test placed at its constructor
        // position.
        std::vector<Value> args(13);
        args[c.argument] = c.given;
        Object* made = vm.Construct(ctor, args).AsObject();
        ASSERT_TRUE(made);
        EXPECT_EQ(vm.ToString(vm.Get(made, c.property)), c.constructed) << c.property << " " << vm.ToString(c.given);
        std::vector<Value> base(13);
        // Align "right" at position 8 and margins 4 at 9 and 10 make the base the assigned cases
        // start from.
        base[8] = S("right");
        base[9] = base[10] = N(4);
        Object* assigned = vm.Construct(ctor, base).AsObject();
        ASSERT_TRUE(assigned);
        vm.Set(assigned, c.property, c.given);
        EXPECT_EQ(vm.ToString(vm.Get(assigned, c.property)), c.assigned) << c.property << " " << vm.ToString(c.given);
    }
}

}  // namespace
}  // namespace velmora::avm1
