/*
 * Converts the numbers scripts give into the forms the player stores. Pixel coordinates become
 * twips that must fit 32 bits, while percentages and colour transforms become 8.8 fixed point kept
 * in 16 wrapping bits. Stage quality moves between its numeric, enum and named forms, and those
 * conversions rely on kQualityNames following StageQuality's order.
 */
#include "engine/script/property_rules.h"

#include <cmath>
#include <utility>

#include "engine/avm1/value.h"

namespace velmora::script {

namespace {

// This is 2^31: a twip count is kept only while its magnitude stays strictly below it.
constexpr double kInt32Limit = 2147483648.0;
constexpr std::string_view kQualityNames[] = {"LOW", "MEDIUM", "HIGH", "BEST"};

}  // namespace

double TwipsOfPixels(double pixels) {
    const double twips = pixels * kTwips;
    // 10 px gives 200 twips. 2e8 px gives 4e9 twips, too large, so the result is -2147483648, as
    // it is for NaN.
    return std::isfinite(twips) && std::abs(twips) < kInt32Limit ? twips : -kInt32Limit;
}

namespace {

// The 16 bits the player keeps of a number (truncated, wrapping).
int32_t Short(double n) { return static_cast<int16_t>(static_cast<uint32_t>(avm1::TruncateToInt32(n))); }

}  // namespace

// 50 percent gives 128, so 0.5; 0.5 percent gives 1.28, truncated to 1, so 1/256.
float AlphaMultiplier(double percent) { return static_cast<float>(Short(percent * 256 / 100)) / 256; }

ColorTransform CombineColorTransforms(const ColorTransform& outer, const ColorTransform& inner) {
    using Channel = float ColorTransform::*;
    static constexpr std::pair<Channel, Channel> kChannels[] = {{&ColorTransform::rMul, &ColorTransform::rAdd},
                                                                {&ColorTransform::gMul, &ColorTransform::gAdd},
                                                                {&ColorTransform::bMul, &ColorTransform::bAdd},
                                                                {&ColorTransform::aMul, &ColorTransform::aAdd}};
    ColorTransform out;
    for (auto [mul, add] : kChannels) {
        const int32_t m = Short(outer.*mul * 256.0);
        // Outer 0.5 and inner 0.5 are 128 each: 128 * 128 >> 8 = 64, giving 0.25.
        out.*mul = static_cast<float>(Short((m * Short(inner.*mul * 256.0)) >> 8)) / 256;
        // Outer mul 0.5, inner add 20 and outer add 10 give (128 * 20 >> 8) + 10 = 20.
        out.*add = static_cast<float>(Short(((m * Short(inner.*add)) >> 8) + Short(outer.*add)));
    }
    return out;
}

StageQuality QualityOfHighQuality(double n) {
    if (n == 0) return StageQuality::Low;
    // NaN fails both tests and lands on High, as do negatives.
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
