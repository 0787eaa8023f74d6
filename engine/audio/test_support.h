// For tests: the DefineSound records of a movie file, and how loud a tone is in samples.
#pragma once

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include "engine/audio/sound_records.h"
#include "engine/swf/swf_stream.h"
#include "engine/swf/tags.h"

namespace velmora::audio::testing {

struct MovieSounds {
    swf::SwfStream stream;  // holds the bytes the records point into
    std::vector<DefineSoundRecord> sounds;
};

// Nothing when the file cannot be read.
inline std::unique_ptr<MovieSounds> ReadMovieSounds(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto movie = std::make_unique<MovieSounds>();
    movie->stream.Append(bytes);
    movie->stream.Finish();
    std::span<const uint8_t> tags = movie->stream.Tags();
    swf::TagHeader tag;
    while (swf::PeekTag(tags, tag)) {
        if (tag.code == 14)  // DefineSound
            if (auto sound = ParseDefineSound(tags.subspan(tag.headerSize, tag.length))) movie->sounds.push_back(*sound);
        tags = tags.subspan(tag.headerSize + tag.length);
    }
    return movie;
}

// The amplitude (1 is full scale) of the sine of `hz` in mono samples at `rate`: the
// samples' correlation with that frequency, so other tones and noise count for little.
inline double ToneAmplitude(std::span<const int16_t> samples, int rate, double hz) {
    if (samples.empty()) return 0;
    double re = 0, im = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / rate;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    return 2 * std::hypot(re, im) / static_cast<double>(samples.size()) / 32768;
}

// Root mean square level (1 is full scale).
inline double RmsLevel(std::span<const int16_t> samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size())) / 32768;
}

}  // namespace velmora::audio::testing
