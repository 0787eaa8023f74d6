// How the player stores the numbers scripts give display and stage properties: the
// fixed-point and 32-bit forms it keeps them in, and the quality names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/geometry.h"

namespace velmora::script {

inline constexpr double kTwips = 20;  // twips per pixel

// A coordinate in pixels as twips; what does not fit a 32-bit twip count (infinities
// too) becomes the lowest one.
double TwipsOfPixels(double pixels);
// _alpha percent -> the colour multiplier, which keeps 8.8 fixed point in 16 bits.
float AlphaMultiplier(double percent);
// `outer` applied after `inner` as the player combines a clip's colour transform with
// its parents': multipliers in 8.8 fixed point, offsets in whole units, each kept in
// 16 bits (wrapping), products shifted down towards minus infinity.
ColorTransform CombineColorTransforms(const ColorTransform& outer, const ColorTransform& inner);

enum class StageQuality : uint8_t { Low, Medium, High, Best };
// _highquality: 0 is low, 2 and more best, anything else high.
StageQuality QualityOfHighQuality(double n);
double HighQualityOf(StageQuality quality);
// _quality names, any case; nothing for another name.
std::optional<StageQuality> ParseQuality(std::string_view name);
std::string_view QualityName(StageQuality quality);

}  // namespace velmora::script
