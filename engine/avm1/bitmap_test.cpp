// BitmapData and the filter classes as scripts call them: argument rules and answers.
#include <gtest/gtest.h>

#include "engine/avm1/builtins.h"
#include "engine/avm1/test_support.h"

namespace velmora::avm1 {
namespace {

// The fixture reaches every class through its package and constructor, so each test creates
// objects the way a script would.
class BitmapScriptTest : public ::testing::Test {
protected:
    test::RecordingHost host;
    Vm vm{host, nullptr, 8};

    Value N(double n) { return Value::Number(n); }
    Value New(const char* package, const char* cls, std::vector<Value> args) {
        return vm.Construct(vm.Get(Package(vm, package), cls).AsObject(), args);
    }
    Value Point(double x, double y) { return New("flash.geom", "Point", {N(x), N(y)}); }
    // A 4x4 transparent bitmap filled with the ARGB colour `fill`.
    Value Bitmap(double fill) { return New("flash.display", "BitmapData", {N(4), N(4), Value::Bool(true), N(fill)}); }
    Value Call(const Value& target, const char* method, std::vector<Value> args) {
        return vm.CallMethod(target, method, args);
    }
    std::string Str(const Value& v) { return vm.ToString(v); }
};

TEST_F(BitmapScriptTest, HitTestWantsTheBitmapsOwnCoordinates) {
    Value bmd = Bitmap(0xFF000000);
    Object* inherited = vm.NewObject();
    inherited->SetProto(Point(0, 0).AsObject());
    Object* own = vm.NewObject();
    vm.Set(own, "x", N(0));
    vm.Set(own, "y", N(0));
    // A point whose x and y come only from its prototype is rejected with -2. The same coordinates
    // as own properties are accepted.
    EXPECT_EQ(Str(Call(bmd, "hitTest", {Value::Obj(inherited), N(0), bmd, Point(0, 0)})), "-2");
    EXPECT_EQ(Str(Call(bmd, "hitTest", {Value::Obj(own), N(0), bmd, Point(0, 0)})), "true");
}

TEST_F(BitmapScriptTest, PixelDissolveArguments) {
    Value bmd = Bitmap(0xFF000000);
    // The bitmap's full 4x4 rectangle.
    Value rect = vm.GetValueMember(bmd, "rectangle");
    const struct {
        std::vector<Value> args;
        const char* answer;
    } cases[] = {
        {{bmd, rect, Point(0, 0)}, "-1"},                   // too few
        {{bmd, rect, Point(0, 0), N(0)}, "0"},              // no pixel count: nothing done
        {{Value::Null(), rect, Point(0, 0), N(0), N(1)}, "-2"},
        {{bmd, Value::Null(), Point(0, 0), N(0), N(1)}, "-4"},
    };
    // Each bad call returns only its code. The next check shows that no pixel has changed.
    for (const auto& c : cases) EXPECT_EQ(Str(Call(bmd, "pixelDissolve", c.args)), c.answer);
    // Opaque black, 0xFF000000, reads as the signed 32-bit number -16777216.
    EXPECT_EQ(Str(Call(bmd, "getPixel32", {N(0), N(0)})), "-16777216");  // untouched so far
    // The first call from seed 0 writes the first pixel and one more; its answer seeds the next.
    Value seed = Call(bmd, "pixelDissolve", {bmd, rect, Point(0, 0), N(0), N(1), N(0xFFFF0000)});
    EXPECT_NE(Str(seed), "0");
    // Pixel (0, 0) now holds the red passed as the colour, 0xFFFF0000, which is -65536.
    EXPECT_EQ(Str(Call(bmd, "getPixel32", {N(0), N(0)})), "-65536");
}

TEST_F(BitmapScriptTest, ThresholdTreatsAnUnknownOperationAsLessThan) {
    Value src = Bitmap(0xFF102030);
    // Only "<" is an exact operator; ">=(", null and undefined are treated the same way. The
    // masked source is 0x00100000 and the masked threshold is 0x00200000. Under "<" all 16 pixels
    // pass, hence the answer 16.
    for (Value op : {Value::String("<"), Value::String(">=("), Value::Null(), Value()}) {
        Value dst = Bitmap(0xFFFFFFFF);
        EXPECT_EQ(Str(Call(dst, "threshold", {src, vm.GetValueMember(src, "rectangle"), Point(0, 0), op,
                                              N(0xFF200000), N(0xFF000000), N(0x00FF0000)})),
                  "16")
            << Str(op);
    }
}

// A point whose coordinate conversion throws: both coordinates are still read (a failed
// one is NaN, stored as the lowest integer) and the first error reaches the script.
TEST_F(BitmapScriptTest, MapPointStoresWhatItReadBeforePassingOnTheError) {
    Value filter = New("flash.filters", "DisplacementMapFilter", {});
    // Returns an object whose valueOf throws `error`, so converting it to a number fails with that
    // error.
    auto throwing = [this](const char* error) {
        Object* number = vm.NewObject();
        vm.Set(number, "valueOf", Value::Obj(vm.NewNative([error](Vm&, CallContext&) -> Value {
            throw ScriptThrow{Value::String(error)};
        })));
        return Value::Obj(number);
    };
    const struct {
        Value x, y;
        const char* thrown;
        const char* point;
    } cases[] = {
        {N(1), N(2), nullptr, "(x=1, y=2)"},
        {throwing("a"), N(8), "a", "(x=-2147483648, y=8)"},
        {throwing("a"), throwing("b"), "a", "(x=-2147483648, y=-2147483648)"},
        {throwing("a"), Value(), "a", "(x=0, y=0)"},  // without y the point is the origin
    };
    for (const auto& c : cases) {
        Object* point = vm.NewObject();
        vm.Set(point, "x", c.x);
        if (!c.y.IsUndefined()) vm.Set(point, "y", c.y);
        std::string thrown;
        try {
            // Assigning mapPoint converts both coordinates. Any error is caught here and its value
            // kept for comparison.
            vm.Set(filter.AsObject(), "mapPoint", Value::Obj(point));
        } catch (const ScriptThrow& t) {
            thrown = Str(t.value);
        }
        EXPECT_EQ(thrown, c.thrown ? c.thrown : "");
        // Reading the point back shows what was stored, even after a failed conversion.
        EXPECT_EQ(Str(vm.GetValueMember(filter, "mapPoint")), c.point);
    }
}

}  // namespace
}  // namespace velmora::avm1
