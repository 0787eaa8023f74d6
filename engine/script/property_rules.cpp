#include "engine/script/property_rules.h"

#include <cmath>

#include "engine/avm1/value.h"

namespace velmora::script {

namespace {

constexpr double kInt32Limit = 2147483648.0;
constexpr std::string_view kQualityNames[] = {"LOW", "MEDIUM", "HIGH", "BEST"};

}  // namespace

double TwipsOfPixels(double pixels) {
    const double twips = pixels * kTwips;
    return std::isfinite(twips) && std::abs(twips) < kInt32Limit ? twips : -kInt32Limit;
}

float AlphaMultiplier(double percent) {
    const auto fixed = static_cast<int16_t>(static_cast<uint32_t>(avm1::TruncateToInt32(percent * 256 / 100)));
    return static_cast<float>(fixed) / 256;
}

StageQuality QualityOfHighQuality(double n) {
    if (n == 0) return StageQuality::Low;
    return n >= 2 ? StageQuality::Best : StageQuality::High;
}

double HighQualityOf(StageQuality quality) {
    switch (quality) {
    case StageQuality::Best: return 2;
    case StageQuality::High: return 1;
    default: return 0;
    }
}

std::optional<StageQuality> ParseQuality(std::string_view name) {
    for (size_t i = 0; i < std::size(kQualityNames); ++i)
        if (avm1::NamesEqual(name, kQualityNames[i], false)) return static_cast<StageQuality>(i);
    return std::nullopt;
}

std::string_view QualityName(StageQuality quality) { return kQualityNames[static_cast<size_t>(quality)]; }

}  // namespace velmora::script
