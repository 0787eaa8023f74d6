/*
 * Checks the conversion functions from value.h against tables of inputs and expected results
 * across SWF versions, and checks equality and ordering by running small bytecode through the VM.
 * Each table row is checked inside a loop that adds the row's input to the failure message, so a
 * failing row identifies itself. The comparison tests build code with test::Asm, run it at a given
 * version with test::RunTrace, and compare the traced lines in order.
 */
#include "engine/avm1/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/avm1/test_support.h"

namespace velmora::avm1 {
namespace {

// Rows reach each branch of NumberToString: -0.0 gives "0" through the zero check, whole numbers
// in int32 range take the to_string path, and 2147483648 goes through the digit loop yet prints
// without an exponent because it has 10 integer digits.
TEST(NumberToString, MatchesPlayerFormatting) {
    const struct {
        double n;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1.5, "-1.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345, "123456789012345"},
        {1e15, "1e+15"},
        {1.5e21, "1.5e+21"},
        {0.00001, "0.00001"},
        {0.000001, "1e-6"},
        {1.25e-7, "1.25e-7"},
        {100, "100"},
        {2147483648.0, "2147483648"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::nan(""), "NaN"},
        {4.35, "4.35"},
        {-990.123, "-990.123"},
        {9.9999e14, "999990000000000"},
        {-9.9999e14, "-999990000000000"},
        {-1e15, "-1e+15"},
        {-1e-5, "-0.00001"},
        {0.999e-5, "9.99e-6"},
        {-0.999e-5, "-9.99e-6"},
        {0.19999999999999996, "0.2"},
        {-0.19999999999999996, "-0.2"},
        {100000.12345678912, "100000.123456789"},
        {-100000.12345678912, "-100000.123456789"},
        {0.8000000000000005, "0.800000000000001"},
        {0.8300000000000005, "0.83"},
        // Digits come from inexact scaling and multiplying, not from correct rounding.
        {std::numeric_limits<double>::max(), "1.79769313486231e+308"},
        {std::numeric_limits<double>::lowest(), "-1.79769313486231e+308"},
        {std::numeric_limits<double>::min(), "2.2250738585072e-308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247e-324"},
        {1e-320, "9.99988867182684e-321"},
        // A carry runs through the text into the spare leading digit...
        {9.999999999999999, "10"},
        {-9.999999999999999, "-10"},
        {999999999999999.9, "1000000000000000"},
        {0.00009999999999999996, "0.0001"},
        {-0.00009999999999999996, "-0.0001"},
        {0.000009999999999999996, "1e-5"},
        {-0.000009999999999999996, "-10e-6"},
        // ...except with 15 or more integer digits, where it is lost.
        {9999999999999996.0, "1e+16"},
        {-9999999999999996.0, "-e+16"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberToString(c.n), c.text) << c.n;
}

// Radix 10, or any radix outside 2..36, falls back to NumberToString, so NaN reads "NaN" at 10 and
// 37. Other radices format ToInt32 of the value, so 3.7 becomes 3 ("11" in binary) and
// -2147483647.9 becomes -2147483647.
TEST(NumberToString, Radix) {
    const struct {
        double n;
        int radix;
        const char* text;
    } cases[] = {
        {255, 16, "ff"}, {-255, 16, "-ff"}, {5, 2, "101"}, {3.7, 2, "11"}, {35, 36, "z"},
        {-2147483647.9, 36, "-zik0zj"}, {0, 2, "0"}, {std::nan(""), 10, "NaN"}, {std::nan(""), 37, "NaN"},
        // NaN and the smallest integer keep their sign through the negation: digits below '0'.
        {std::nan(""), 2, "-/0000000000000000000000000000000"}, {-2147483648.0, 8, "-.0000000000"},
        {std::nan(""), 3, "-/.//./..././/0.0./0."},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberToRadixString(c.n, c.radix), c.text) << c.n << " radix " << c.radix;
}

// "Infinity" is NaN because it has no digits, and "12 " is NaN because trailing text fails the
// whole-string check. "019" falls out of the octal path and reads as decimal 19, and "0" is too
// short for octal and reads as decimal 0.
TEST(StringToNumber, VersionRules) {
    const double nan = std::nan("");
    const struct {
        const char* text;
        int version;
        double expected;
    } cases[] = {
        {"12", 7, 12}, {"  12", 7, 12}, {"12 ", 7, nan}, {"1.5e3", 7, 1500}, {"-.5", 7, -0.5}, {"", 7, nan},
        {"", 4, 0}, {"abc", 4, 0}, {"abc", 5, nan}, {"0x1F", 6, 31}, {"0x1F", 5, nan}, {"0xFFFFFFFF", 8, -1},
        {"1e", 7, nan}, {".", 7, nan}, {"+3", 7, 3}, {"Infinity", 7, nan}, {"\t\n7", 7, 7},
        // Octal from SWF 6 on, only when every digit after the zero is octal.
        {"010", 6, 8}, {"-010", 8, -8}, {"010", 5, 10}, {"019", 8, 19}, {"0", 8, 0}, {"00", 8, 0},
    };
    for (const auto& c : cases) {
        double got = StringToNumber(c.text, c.version);
        // NaN never equals itself, so NaN expectations are checked with isnan instead of
        // EXPECT_EQ.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << '"' << c.text << "\" v" << c.version << " gave " << got;
        } else {
            EXPECT_EQ(got, c.expected) << '"' << c.text << "\" v" << c.version;
        }
    }
}

// Undefined and null become NaN from SWF 7 on and 0 before. Undefined prints as an empty string
// before 7, but null prints "null" in every version.
TEST(Conversions, UndefinedAndNullDependOnVersion) {
    EXPECT_EQ(PrimitiveToNumber(Value(), 6), 0);
    EXPECT_TRUE(std::isnan(PrimitiveToNumber(Value(), 7)));
    EXPECT_EQ(PrimitiveToNumber(Value::Null(), 6), 0);
    EXPECT_TRUE(std::isnan(PrimitiveToNumber(Value::Null(), 7)));
    EXPECT_EQ(PrimitiveToString(Value(), 6), "");
    EXPECT_EQ(PrimitiveToString(Value(), 7), "undefined");
    EXPECT_EQ(PrimitiveToString(Value::Null(), 6), "null");
    EXPECT_EQ(PrimitiveToString(Value::Bool(true), 5), "true");
}

// Before SWF 7 a string goes through StringToNumber, so "abc" (NaN) and "0" are false. From 7 on,
// any non-empty string is true, including "0" and "false".
TEST(Conversions, ToBooleanOfStrings) {
    const struct {
        const char* text;
        int version;
        bool expected;
    } cases[] = {
        {"", 6, false}, {"abc", 6, false}, {"0", 6, false}, {"1", 6, true}, {"-2.5", 6, true},
        {"", 7, false}, {"abc", 7, true}, {"0", 7, true}, {"false", 7, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToBoolean(Value::String(c.text), c.version), c.expected) << '"' << c.text << "\" v" << c.version;
    EXPECT_FALSE(ToBoolean(Value::Number(std::nan("")), 7));
    EXPECT_FALSE(ToBoolean(Value::Number(0), 7));
    EXPECT_TRUE(ToBoolean(Value::Number(-0.1), 7));
    EXPECT_FALSE(ToBoolean(Value(), 7));
}

TEST(Conversions, ToInt32Wraps) {
    EXPECT_EQ(ToInt32(4294967296.0 + 5), 5);
    EXPECT_EQ(ToInt32(2147483648.0), -2147483647 - 1);
    EXPECT_EQ(ToInt32(-1.9), -1);
    EXPECT_EQ(ToInt32(std::nan("")), 0);
    EXPECT_EQ(ToInt32(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(ToUint32(-1), 4294967295u);
}

// ArrayIndexOf rejects a leading zero on more than one digit, a sign, or any non-digit, returning
// -1 in each case.
TEST(Names, CaseFoldingAndIndices) {
    EXPECT_TRUE(NamesEqual("Foo", "fOO", false));
    EXPECT_FALSE(NamesEqual("Foo", "fOO", true));
    EXPECT_EQ(ArrayIndexOf("0"), 0);
    EXPECT_EQ(ArrayIndexOf("17"), 17);
    EXPECT_EQ(ArrayIndexOf("01"), -1);
    EXPECT_EQ(ArrayIndexOf("-1"), -1);
    EXPECT_EQ(ArrayIndexOf("1a"), -1);
}

// Equality and comparison through the VM, across versions: a table of
// (a, b, version) -> the traced results of ==, <, >.
TEST(Comparison, EqualsAndLessAcrossVersions) {
    using test::Asm;
    using test::P;
    // Each row gives two operands, a version, and the text traced for ==, < and >. "undefined"
    // means the comparison produced undefined instead of a boolean.
    const struct {
        P a, b;
        int version;
        const char* eq;
        const char* lt;
        const char* gt;
    } cases[] = {
        {P(1), P("1"), 7, "true", "false", "false"},
        {P::Undef(), P::Null(), 7, "true", "undefined", "undefined"},
        {P::Undef(), P(0), 6, "false", "false", "false"},
        {P::Undef(), P(0), 7, "false", "undefined", "undefined"},
        {P("10"), P("9"), 7, "false", "true", "false"},
        {P(10), P("9"), 7, "false", "false", "true"},
        {P(true), P(1), 7, "true", "false", "false"},
        {P("abc"), P("abd"), 7, "false", "true", "false"},
        {P(std::nan("")), P(std::nan("")), 7, "false", "undefined", "undefined"},
        {P(std::nan("")), P(std::nan("")), 6, "true", "undefined", "undefined"},
    };
    for (const auto& c : cases) {
        Asm code;
        code.Push({c.a, c.b}).Do(Op::Equals2).Do(Op::Trace);
        code.Push({c.a, c.b}).Do(Op::Less2).Do(Op::Trace);
        code.Push({c.a, c.b}).Do(Op::Greater).Do(Op::Trace);
        // RunTrace executes the code at the row's version and returns each traced value as a line.
        auto lines = test::RunTrace(code, c.version);
        // ASSERT stops the row before lines[0..2] are read if fewer than three lines were traced.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], c.eq) << "== case v" << c.version << " " << c.a.s << c.a.n;
        EXPECT_EQ(lines[1], c.lt) << "< case v" << c.version << " " << c.a.s << c.a.n;
        EXPECT_EQ(lines[2], c.gt) << "> case v" << c.version << " " << c.a.s << c.a.n;
    }
}

TEST(Comparison, ObjectsWithoutAPrimitiveCompareFalse) {
    using test::Asm;
    using test::P;
    // {} < 0 and 0 < {} are false, not undefined; {} < x never converts x.
    Asm code;
    // This function body traces a marker and returns 1, so the trace shows whether valueOf was
    // called.
    Asm counted;
    counted.Push({"valueOf called"}).Do(Op::Trace).Push({1}).Do(Op::Return);
    // InitObject pops the pair count 1 and then one value/name pair, building {valueOf: fn}.
    // SetVariable then stores that object as v.
    code.Push({"v", "valueOf"}).Function("", {}, counted).Push({1}).Do(Op::InitObject).Do(Op::SetVariable);
    // With a pair count of 0, InitObject yields an empty object, so this traces {} < 0.
    code.Push({0}).Do(Op::InitObject).Push({0}).Do(Op::Less2).Do(Op::Trace);
    // The empty object is built on top of the first 0, giving 0 < {}.
    code.Push({0, 0}).Do(Op::InitObject).Do(Op::Less2).Do(Op::Trace);
    // {} < v traces "false" with no "valueOf called" line before it, so v is not converted.
    code.Push({0}).Do(Op::InitObject).Push({"v"}).Do(Op::GetVariable).Do(Op::Less2).Do(Op::Trace);
    code.Push({"v"}).Do(Op::GetVariable).Push({2}).Do(Op::Less2).Do(Op::Trace);
    // v < 2 calls valueOf, which traces its marker and returns 1, so 1 < 2 traces "true".
    EXPECT_EQ(test::RunTrace(code, 6), (std::vector<std::string>{"false", "false", "false", "valueOf called", "true"}));
}

}  // namespace
}  // namespace velmora::avm1
