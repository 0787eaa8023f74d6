// The build's MP3 fixture movie played from file to mixer output with libmpg123: the
// soundtrack and the event sound come out as the encoded tone, and the timeline follows
// the soundtrack's clock.
#include <gtest/gtest.h>

#include "engine/audio/mp3_mpg123.h"
#include "tests/sound/soundtrack_check.h"

namespace velmora {
namespace {

using namespace soundfixture;

constexpr int kOutputRate = audio::Mixer::kOutputRate;

TEST(Mp3Fixture, EventSoundDecodesToTheToneFromItsFirstSample) {
    const auto movie = audio::testing::ReadMovieSounds(VELMORA_SOUND_FIXTURE);
    ASSERT_TRUE(movie);
    ASSERT_EQ(movie->sounds.size(), 1u);
    const audio::DefineSoundRecord& sound = movie->sounds[0];
    EXPECT_EQ(sound.id, kEventSoundId);
    EXPECT_EQ(sound.format.format, audio::SoundFormat::Mp3);
    const auto decoder = audio::CreateMpg123Decoder();
    const audio::Pcm pcm = audio::DecodeSound(sound, decoder.get());
    ASSERT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.rate, kToneRate);
    EXPECT_EQ(pcm.Frames(), static_cast<size_t>(kToneRate * kToneSeconds));
    ExpectUnbrokenTone(pcm.samples, kToneRate, "event sound");
}

struct ClockCase {
    const char* name;
    double pulledMsPerTick;  // what the output device takes from the mixer between ticks
    double tickMs;           // the wall clock between ticks
};

class Mp3Soundtrack : public ::testing::TestWithParam<ClockCase> {};

// The frame shown is always the one the sound played so far has reached, whatever the
// wall clock says.
TEST_P(Mp3Soundtrack, DecodesToTheToneWithTheTimelineInStepWithTheSound) {
    const ClockCase& c = GetParam();
    const std::vector<uint8_t> bytes = ReadFixture(VELMORA_SOUND_FIXTURE);
    ASSERT_FALSE(bytes.empty());
    // Two and a half of the sound's three seconds: the movie does not loop meanwhile.
    const PlayedSoundtrack played =
        PlaySoundtrack(bytes, audio::CreateMpg123Decoder(), c.pulledMsPerTick, c.tickMs, 2.5);
    EXPECT_LE(played.worstLag, 1) << "frames shown against the sound played";
    EXPECT_EQ(played.lastFrame, static_cast<uint32_t>(2.5 * kFrameRate) + 1);
    ASSERT_GE(played.left.size(), static_cast<size_t>(kOutputRate * 2.5));
    ExpectUnbrokenTone(played.left, kOutputRate, "soundtrack");
}

INSTANTIATE_TEST_SUITE_P(Clock, Mp3Soundtrack,
                         ::testing::Values(ClockCase{"DevicePullsInRealTime", 46.4, 46.4},
                                           ClockCase{"DeviceSlowerThanTheWallClock", 46.4, 100},
                                           ClockCase{"DeviceFasterThanTheWallClock", 100, 46.4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
