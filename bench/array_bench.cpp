// Array benchmark: the operations movies lean on (push, indexed reads, join, sort,
// a queue drained by shift, pop, for-in) run through the VM the way scripts call
// them. Prints the time of each; it is not a test.
#include <time.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/avm1/test_support.h"
#include "engine/avm1/vm.h"

namespace {

using namespace velmora::avm1;

// Reads the monotonic clock, so system clock changes do not distort a measured interval, and
// returns the time in seconds as a double.
double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Times a single call of `body` and prints the label padded to 40 columns, then the elapsed
// milliseconds with two decimals.
template <class Body>
void Measure(const char* what, Body body) {
    const double start = Now();
    body();
    std::printf("%-40s %8.2f ms\n", what, (Now() - start) * 1e3);
}

}  // namespace

int main() {
    test::RecordingHost host;
    Vm vm(host, nullptr, 8);
    constexpr int kCount = 100'000, kQueue = 10'000;
    // Looks the method up by name on each call and passes the array as `this`, so every iteration
    // pays for both the lookup and the call, as a script's `a.push(x)` does.
    auto call = [&](Object* a, const char* method, std::vector<Value> args = {}) {
        return vm.CallValue(vm.Get(a, method), Value::Obj(a), args);
    };
    Object* a = vm.Construct(vm.Get(vm.Global(), "Array").AsObject(), {}).AsObject();
    Measure("push 100000 numbers", [&] {
        // 7919 shares no factor with 100000, so the values are a shuffled copy of 0..99999 with no
        // repeats: i=1 gives 7919, i=13 gives 2947. The sort below therefore has real reordering
        // to do.
        for (int i = 0; i < kCount; ++i) call(a, "push", {Value::Number((i * 7919) % kCount)});
    });
    Measure("read a[i] 100000 times", [&] {
        double sum = 0;
        // Elements are read by their decimal name, as `a[i]` does in a script.
        for (int i = 0; i < kCount; ++i) sum += vm.ToNumber(vm.Get(a, std::to_string(i)));
        // The values are never negative, so this never prints, but the sum stays in use.
        if (sum < 0) std::puts("");
    });
    Measure("join 100000", [&] { call(a, "join"); });
    Measure("for-in over 100000", [&] { vm.EnumerableKeys(a); });
    // Flag 16 is NUMERIC. Without it, 22 sorts before 3.
    Measure("sort NUMERIC 100000", [&] { call(a, "sort", {Value::Number(16)}); });
    Measure("pop 100000", [&] {
        for (int i = 0; i < kCount; ++i) call(a, "pop");
    });
    // The queue is built before timing starts, so only the draining is measured.
    Object* queue = vm.Construct(vm.Get(vm.Global(), "Array").AsObject(), {}).AsObject();
    for (int i = 0; i < kQueue; ++i) call(queue, "push", {Value::Number(i)});
    Measure("shift a 10000 queue empty", [&] {
        for (int i = 0; i < kQueue; ++i) call(queue, "shift");
    });
    // Refills the queue, which the shifts emptied.
    for (int i = 0; i < kQueue; ++i) call(queue, "push", {Value::Number(i)});
    Measure("splice(5000, 1) 1000 times on 10000", [&] {
        // Each call removes one element at index 5000, so the array shrinks from 10000 to 9000
        // elements.
        for (int i = 0; i < 1000; ++i) call(queue, "splice", {Value::Number(5000), Value::Number(1)});
    });
    return 0;
}
