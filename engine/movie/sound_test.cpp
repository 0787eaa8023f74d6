// Sound on the timeline: event sounds from StartSound, soundtracks fed block by block and
// the picture kept in step with the soundtrack's clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/movie/movie_clip.h"
#include "engine/movie/player.h"
#include "tools/swfgen/movie_builder.h"
#include "tools/swfgen/shape_builder.h"
#include "tools/swfgen/sound_writer.h"

namespace velmora::movie {
namespace {

// Ten frames per second, so each frame lasts 100 ms.
constexpr float kFps = 10;
constexpr int kStreamRate = 22050;
// 22050 / 10 = 2205 stream samples per block.
constexpr int kBlockSamples = kStreamRate / 10;  // one frame of the soundtrack
// Mixer output samples per frame at 44.1 kHz: 4410, twice a block's 2205 stream samples.
constexpr int kOutputPerFrame = 44100 / 10;

audio::SoundFormatInfo Mono16(int rate) { return {audio::SoundFormat::PcmLittle, rate, true, false}; }

// Frame k's block holds the constant k * 100, so the mix says which block plays.
void AddStream(swfgen::TagList& tags, int frames) {
    audio::StreamHead head;
    head.playback = head.stream = Mono16(kStreamRate);
    head.samplesPerBlock = kBlockSamples;
    tags.Tag(audio::kTagSoundStreamHead2, swfgen::StreamHeadBody(head));
    // Each block is followed by ShowFrame, so block f belongs to frame f: frame 3 plays the
    // constant 300, frame 100 plays 10000.
    for (int f = 1; f <= frames; ++f) {
        const std::vector<int16_t> block(kBlockSamples, static_cast<int16_t>(f * 100));
        tags.Tag(audio::kTagSoundStreamBlock, swfgen::Pcm16Bytes(block));
        tags.ShowFrame();
    }
}

// A 10-second movie whose root timeline carries the soundtrack.
std::vector<uint8_t> StreamedMovie(int frames = 100) {
    swfgen::MovieBuilder m(6, {0, 2000, 0, 2000}, kFps);
    AddStream(m, frames);
    return m.Build();
}

// The left channel of `frames` frames pulled from the mixer, as an output device does.
std::vector<int16_t> Pull(audio::Mixer& mixer, size_t frames) {
    // The mixer writes interleaved stereo, two values per frame, with the left channel at even
    // indices.
    std::vector<int16_t> stereo(frames * 2);
    mixer.Mix(stereo.data(), frames);
    std::vector<int16_t> left;
    for (size_t i = 0; i < frames; ++i) left.push_back(stereo[2 * i]);
    return left;
}

// A soundtrack clock running at `speed` times real time.
class ScaledClock : public audio::AudioClock {
public:
    explicit ScaledClock(double speed) : m_speed(speed) {}
    void Elapse(double ms) { m_ms += ms * m_speed; }
    // The argument is ignored; the result counts 44.1 output samples per elapsed millisecond. At
    // speed 0.5, Elapse(1000) counts 500 ms, which is 22050 samples.
    uint64_t StreamPlayed(uint64_t) const override { return static_cast<uint64_t>(m_ms * 44.1); }

private:
    double m_speed;
    double m_ms = 0;
};

TEST(EventSound, StartSoundPlaysWithItsEnvelope) {
    swfgen::MovieBuilder m(6, {0, 2000, 0, 2000}, kFps);
    // 1000 samples of 10000 at 44.1 kHz.
    const std::vector<int16_t> samples(1000, 10000);
    m.Tag(audio::kTagDefineSound, swfgen::DefineSoundBody(7, Mono16(44100), 1000, swfgen::Pcm16Bytes(samples)));
    audio::SoundInfo info;
    // Between points the levels are interpolated: at sample 250, halfway to 500, each side gets
    // about half of 10000, and from 500 on only the right speaker sounds.
    info.envelope = {{0, 32768, 0}, {500, 0, 32768}};  // from the left speaker to the right one
    m.Tag(audio::kTagStartSound, swfgen::StartSoundBody(7, info));
    m.ShowFrame();
    Player player;
    const auto bytes = m.Build();
    player.Load(bytes);
    std::vector<int16_t> stereo(1200 * 2);
    // 1200 frames reach past the sound's 1000 samples, so its end falls inside the buffer.
    player.Mixer().Mix(stereo.data(), 1200);
    EXPECT_EQ(stereo[0], 10000);
    EXPECT_EQ(stereo[1], 0);
    EXPECT_NEAR(stereo[2 * 250], 5000, 30);
    EXPECT_NEAR(stereo[2 * 250 + 1], 5000, 30);
    EXPECT_NEAR(stereo[2 * 600 + 1], 10000, 30);
    EXPECT_EQ(stereo[2 * 600], 0);
    EXPECT_EQ(stereo[2 * 1100], 0) << "the sound ended after its 1000 samples";
    EXPECT_FALSE(player.Mixer().IsPlaying(7));
}

TEST(EventSound, StartSound2FindsTheSoundByItsExportName) {
    swfgen::MovieBuilder m(6, {0, 2000, 0, 2000}, kFps);
    const std::vector<int16_t> samples(100, 1234);
    m.Tag(audio::kTagDefineSound, swfgen::DefineSoundBody(3, Mono16(44100), 100, swfgen::Pcm16Bytes(samples)));
    // The tag below names the sound in lower case while the export reads "Ding", so this test also
    // requires the name lookup to ignore case.
    m.Export(3, "Ding");
    swfgen::BitWriter w;
    w.String("ding");
    // Empty sound info means no envelope, so the first left sample is the sound's own 1234.
    swfgen::WriteSoundInfo(w, {});
    m.Tag(audio::kTagStartSound2, w.Data());
    m.ShowFrame();
    Player player;
    const auto bytes = m.Build();
    player.Load(bytes);
    EXPECT_EQ(Pull(player.Mixer(), 1)[0], 1234);
}

struct SyncCase {
    const char* name;
    std::optional<double> clockSpeed;  // none: no sound device
    int expectedFrame;                 // after 3 seconds
};

class StreamSync : public ::testing::TestWithParam<SyncCase> {};

TEST_P(StreamSync, TheSoundtrackSetsThePace) {
    const SyncCase& c = GetParam();
    Player player;
    const auto bytes = StreamedMovie();
    player.Load(bytes);
    // Without a clock speed the clock is still built but never attached, and the player falls back
    // to the wall clock.
    ScaledClock clock(c.clockSpeed.value_or(1));
    if (c.clockSpeed) player.SetAudioClock(&clock);
    // 60 ticks of 50 ms give 3 seconds of wall time for every case.
    for (int tick = 0; tick < 60; ++tick) {
        clock.Elapse(50);
        player.Advance(50);
    }
    EXPECT_NEAR(static_cast<int>(player.CurrentFrame()), c.expectedFrame, 1);
}

// From frame 1: at speed 1, 3000 ms of sound is 30 frames, so frame 31; at 0.5 it is 1500 ms, so
// frame 16; at 2 it is 6000 ms, so frame 61; with no device, 3 seconds of wall time gives frame
// 31, with one frame of slack.
INSTANTIATE_TEST_SUITE_P(Clock, StreamSync,
                         ::testing::Values(SyncCase{"InStep", 1.0, 31}, SyncCase{"SlowSoundHoldsFrames", 0.5, 16},
                                           SyncCase{"FastSoundSkipsFrames", 2.0, 61},
                                           SyncCase{"NoDeviceWallClock", std::nullopt, 31}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreamSync, PictureWaitsForAStalledSoundtrackAndCatchesUpInOneAdvance) {
    Player player;
    const auto bytes = StreamedMovie();
    player.Load(bytes);
    ScaledClock clock(1);
    player.SetAudioClock(&clock);
    // A full second passes on the wall clock while the soundtrack clock stays at zero.
    for (int tick = 0; tick < 10; ++tick) player.Advance(100);
    EXPECT_EQ(player.CurrentFrame(), 1u) << "the soundtrack has not moved";
    clock.Elapse(400);  // within the half second queued ahead
    // 400 ms of sound is four 100 ms frames, so the playhead goes from 1 to 5 in this one call.
    player.Advance(100);
    EXPECT_EQ(player.CurrentFrame(), 5u) << "four frames run at once; only the last is drawn";
}

TEST(StreamPlayback, BlocksReachTheMixerInOrderAheadOfThePlayhead) {
    Player player;
    const auto bytes = StreamedMovie();
    player.Load(bytes);
    const uint64_t root = player.Root()->Owner().serial;
    // 5 frames of 4410 output samples, 22050 in all, must be queued as soon as the movie loads.
    EXPECT_GE(player.Mixer().StreamQueued(root), 5u * kOutputPerFrame) << "half a second ahead";
    // Two frames of output span block 1 and then block 2, so they start at 100 and end at 200.
    auto left = Pull(player.Mixer(), kOutputPerFrame * 2);
    EXPECT_EQ(left.front(), 100);
    EXPECT_EQ(left.back(), 200);
}

TEST(StreamPlayback, StopAndGotoStopOrRestartTheSoundtrack) {
    Player player;
    const auto bytes = StreamedMovie();
    player.Load(bytes);
    audio::Mixer& mixer = player.Mixer();
    MovieClip& root = *player.Root();
    const uint64_t serial = root.Owner().serial;

    // Stopping drops whatever was queued for the root's soundtrack.
    player.Stop();
    EXPECT_FALSE(root.IsStreaming());
    EXPECT_EQ(mixer.StreamQueued(serial), 0u);
    player.Play();
    // Play followed by RunFrame moves to frame 2 and starts the soundtrack there, so block 2's 200
    // is heard first.
    player.RunFrame();
    ASSERT_TRUE(root.IsStreaming());
    EXPECT_EQ(root.StreamStartFrame(), 2);
    EXPECT_EQ(Pull(mixer, 1)[0], 200);

    // The jump restarts the soundtrack at block 50, whose constant is 5000, with its position back
    // at 0.
    player.GotoFrame(50);
    EXPECT_EQ(root.StreamStartFrame(), 50);
    EXPECT_EQ(mixer.StreamPosition(serial), 0u);
    EXPECT_EQ(Pull(mixer, 1)[0], 5000);

    // gotoAndStop stops the soundtrack, so the mixer gives silence.
    root.GotoFrame(60, false);  // gotoAndStop
    EXPECT_FALSE(root.IsStreaming());
    EXPECT_EQ(Pull(mixer, 1)[0], 0);

    root.GotoFrame(100, true);
    // Frame 100 is the last, so the next frame wraps to frame 1, whose block holds 100.
    player.RunFrame();  // loops to frame 1
    EXPECT_EQ(player.CurrentFrame(), 1u);
    EXPECT_EQ(root.StreamStartFrame(), 1);
    EXPECT_EQ(Pull(mixer, 1)[0], 100);

    // StopSounds silences the soundtrack but leaves the timeline playing, so the next frame starts
    // it again.
    player.StopSounds();
    EXPECT_FALSE(root.IsStreaming());
    EXPECT_EQ(Pull(mixer, 1)[0], 0);
    player.RunFrame();
    EXPECT_TRUE(root.IsStreaming()) << "a playing timeline starts its soundtrack again";
}

TEST(StreamPlayback, ARemovedSpriteTakesItsSoundtrackAlong) {
    swfgen::MovieBuilder m(6, {0, 2000, 0, 2000}, kFps);
    swfgen::TagList sprite = m.NewSprite();
    AddStream(sprite, 20);
    m.DefineSprite(1, sprite);
    m.Place(1, 1);
    m.ShowFrame();
    m.ShowFrame();
    // The sprite is on the stage for frames 1 and 2 and is removed from frame 3 on.
    m.Remove(1);
    m.ShowFrame();
    m.ShowFrame();
    Player player;
    const auto bytes = m.Build();
    player.Load(bytes);
    // Frame 2: the sprite is still placed, so its soundtrack is heard.
    player.RunFrame();
    EXPECT_NE(Pull(player.Mixer(), 1)[0], 0);
    // Frame 3 has no sprite, so its queued blocks must be gone from the mixer.
    player.RunFrame();
    EXPECT_EQ(player.CurrentFrame(), 3u);
    EXPECT_EQ(Pull(player.Mixer(), 1)[0], 0);
}

// A button over the top left 80 x 50 px whose four transitions each start their own short
// sound, a constant that tells them apart: rolling out 1000, over 2000, pressing 3000,
// releasing 4000.
std::vector<uint8_t> ButtonSoundsMovie() {
    swfgen::MovieBuilder m(6, {0, 2000, 0, 2000}, kFps);
    swfgen::ShapeBuilder area;
    area.SetStyles(area.AddFill(swfgen::SolidFill({200, 0, 0, 255})), 0, 0);
    area.Rect(0, 0, 1600, 1000);
    m.DefineShape(1, area.Build());
    swf::Button button;
    const uint8_t everyState = swf::kButtonUp | swf::kButtonOver | swf::kButtonDown | swf::kButtonHit;
    // A single record shown in every state, hit included, so the rectangle is also the area that
    // responds to the pointer.
    button.records.push_back({everyState, 1, 1, {}, {}, {}, swf::BlendMode::Normal});
    m.DefineButton2(2, button);
    audio::ButtonSounds sounds;
    sounds.buttonId = 2;
    for (uint16_t i = 0; i < 4; ++i) {
        const uint16_t id = static_cast<uint16_t>(11 + i);
        // 441 samples at 44.1 kHz, 10 ms each; transition i plays 1000 * (i + 1).
        const std::vector<int16_t> samples(441, static_cast<int16_t>(1000 * (i + 1)));
        m.Tag(audio::kTagDefineSound,
              swfgen::DefineSoundBody(id, Mono16(44100), 441, swfgen::Pcm16Bytes(samples)));
        sounds.transitions[i] = audio::StartSoundRecord{id, {}};
    }
    m.Tag(audio::kTagDefineButtonSound, swfgen::ButtonSoundBody(sounds));
    m.Place(2, 1);
    m.ShowFrame();
    return m.Build();
}

TEST(ButtonSound, EachTransitionStartsTheSoundTheMovieNamesForIt) {
    Player player;
    const auto bytes = ButtonSoundsMovie();
    player.Load(bytes);
    raster::Surface surface(100, 100);
    player.Render(surface);  // the pointer's pixels are the viewport's
    struct Step {
        const char* what;
        std::function<void()> input;
        int16_t heard;
    };
    const Step steps[] = {
        {"moving outside", [&] { player.MouseMove(90, 90); }, 0},
        {"rolling over", [&] { player.MouseMove(40, 25); }, 2000},
        {"moving over it", [&] { player.MouseMove(50, 30); }, 0},
        {"pressing", [&] { player.MouseDown(50, 30); }, 3000},
        {"releasing", [&] { player.MouseUp(50, 30); }, 4000},
        {"rolling out", [&] { player.MouseMove(90, 90); }, 1000},
    };
    for (const Step& step : steps) {
        step.input();
        // 400 samples stay within a 441-sample sound, so first and last both carry its value; the
        // 100 pulled next reach samples 400 to 499, past its end, so the last one is silent.
        const std::vector<int16_t> heard = Pull(player.Mixer(), 400);
        EXPECT_EQ(heard.front(), step.heard) << step.what;
        EXPECT_EQ(heard.back(), step.heard) << step.what;
        EXPECT_EQ(Pull(player.Mixer(), 100).back(), 0) << step.what << ": the short sound ended";
    }
}

}  // namespace
}  // namespace velmora::movie
