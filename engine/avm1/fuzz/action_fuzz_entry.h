// The fuzz entry point of the ActionScript VM: arbitrary bytes run as action blocks.
#pragma once

#include <cstdint>
#include <span>

namespace velmora::avm1::fuzz {

// The first byte picks the movie's version (SWF 4 to 10), the rest are the actions.
// They run twice, the second run seeing what the first left (stack, pool, functions,
// timers), with limits tight enough that loops and deep recursion end quickly.
void RunActionBytes(std::span<const uint8_t> data);

}  // namespace velmora::avm1::fuzz
