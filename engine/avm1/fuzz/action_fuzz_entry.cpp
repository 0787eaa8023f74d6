/*
 * Turns one fuzz input into two runs of its actions on a single VM, then ends the run, runs
 * intervals and collects.
 */
#include "engine/avm1/fuzz/action_fuzz_entry.h"

#include "engine/avm1/vm.h"

namespace velmora::avm1::fuzz {

void RunActionBytes(std::span<const uint8_t> data) {
    if (data.empty()) return;
    // The first byte picks SWF 4 to 10: a first byte of 13 gives 4 + 13 % 7 = 4 + 6 = 10.
    const int version = 4 + data[0] % 7;
    VmLimits limits;
    limits.maxRecursion = 64;
    limits.maxActionsPerRun = 100'000;
    NullHost host;
    Vm vm(host, nullptr, version, limits);
    const std::span<const uint8_t> actions = data.subspan(1);
    vm.RunActions(actions, version, kNoClip);
    vm.RunActions(actions, version, kNoClip);
    vm.ActionRunEnded();
    vm.RunIntervals();
    vm.Collect();
}

}  // namespace velmora::avm1::fuzz
