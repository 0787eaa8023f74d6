// libFuzzer target: action bytes through the VM.
#include <cstddef>
#include <cstdint>

#include "engine/avm1/fuzz/action_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmora::avm1::fuzz::RunActionBytes({data, size});
    return 0;
}
