// For tests: the fixture movie's sound played through a decoder as the movie host plays
// it, and the check that what came out is the fixture's tone.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/test_support.h"
#include "engine/movie/player.h"
#include "tests/sound/sound_fixture.h"

namespace velmora::soundfixture {

inline std::vector<uint8_t> ReadFixture(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The encoded tone: loud at its frequency, next to nothing at others.
inline void ExpectTone(std::span<const int16_t> samples, int rate, const char* what) {
    using audio::testing::ToneAmplitude;
    EXPECT_NEAR(ToneAmplitude(samples, rate, kToneHz), kToneLevel, 0.05) << what;
    EXPECT_NEAR(audio::testing::RmsLevel(samples), kToneLevel / std::sqrt(2.0), 0.04) << what;
    for (const double other : {kToneHz / 2.0, kToneHz * 1.5, kToneHz * 3.0})
        EXPECT_LT(ToneAmplitude(samples, rate, other), 0.02) << what << " at " << other << " Hz";
}

// The tone from the first 20 ms on (the encoder's delay skipped) and in every tenth of a
// second after (no block lost between).
inline void ExpectUnbrokenTone(std::span<const int16_t> samples, int rate, const char* what) {
    using audio::testing::ToneAmplitude;
    ExpectTone(samples, rate, what);
    EXPECT_GT(ToneAmplitude(samples.first(std::min<size_t>(samples.size(), rate / 50)), rate, kToneHz),
              kToneLevel * 0.75)
        << what << ": starts with the tone";
    const auto window = static_cast<size_t>(rate / 10);
    for (size_t at = 0; at + window <= samples.size(); at += window)
        EXPECT_GT(ToneAmplitude(samples.subspan(at, window), rate, kToneHz), kToneLevel * 0.8)
            << what << ": a gap at sample " << at;
}

struct PlayedSoundtrack {
    std::vector<int16_t> left;  // the mixer's output, left channel
    int worstLag = 0;           // frames between the frame shown and the one the sound reached
    uint32_t lastFrame = 0;
};

// The output device pulls `pulledMs` of sound between ticks of `tickMs`, as long as it takes
// to play `seconds` of sound; the mixer's clock paces the movie.
inline PlayedSoundtrack PlaySoundtrack(std::span<const uint8_t> movie,
                                       std::unique_ptr<audio::Mp3Decoder> decoder, double pulledMs,
                                       double tickMs, double seconds) {
    constexpr int kOutputRate = audio::Mixer::kOutputRate;
    PlayedSoundtrack result;
    movie::Player player;
    player.SetMp3Decoder(std::move(decoder));
    player.Load(movie);
    if (!player.HasSound()) return result;
    audio::Mixer& mixer = player.Mixer();
    player.SetAudioClock(&mixer);
    const auto pullFrames = static_cast<size_t>(pulledMs * kOutputRate / 1000);
    std::vector<int16_t> stereo(pullFrames * 2);
    uint64_t played = 0;
    while (played < static_cast<uint64_t>(kOutputRate * seconds)) {
        mixer.Mix(stereo.data(), pullFrames);
        for (size_t i = 0; i < pullFrames; ++i) result.left.push_back(stereo[2 * i]);
        played += pullFrames;
        player.Advance(tickMs);
        const auto soundFrame = static_cast<int>(static_cast<double>(played) * kFrameRate / kOutputRate) + 1;
        result.worstLag =
            std::max(result.worstLag, std::abs(static_cast<int>(player.CurrentFrame()) - soundFrame));
    }
    result.lastFrame = player.CurrentFrame();
    return result;
}

}  // namespace velmora::soundfixture
