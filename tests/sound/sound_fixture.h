// The MP3 soundtrack movie made at build time (make_sound_fixtures, with the lame
// encoder in between) and what it holds, for the tests that play it.
#pragma once

#include <cstdint>

namespace velmora::soundfixture {

// The tone: a sine of kToneHz at kToneLevel of full scale, mono at kToneRate, kToneSeconds.
inline constexpr int kToneHz = 660;
inline constexpr int kToneRate = 22050;
inline constexpr int kToneSeconds = 3;
inline constexpr double kToneLevel = 0.4;
// lame's own delay (576) and the decoder's (529): where the tone starts in the decoded MP3.
inline constexpr int kEncoderDelay = 1105;

inline constexpr float kFrameRate = 12;
inline constexpr int kStageWidth = 320, kStageHeight = 160;  // pixels
// Character ids: the event sound (exported as kEventSoundName) and the text field.
inline constexpr uint16_t kEventSoundId = 3;
inline constexpr char kEventSoundName[] = "tone";
// The device-font text, top left at (kTextLeft, kTextTop) px, kTextHeight px high.
inline constexpr char kText[] = "中文声音测试";
inline constexpr int kTextLeft = 10, kTextTop = 20, kTextHeight = 24;
// A bar kBarWidth px wide sweeps from left to right below the text, kBarStep px a frame,
// from y = kBarTop to the bottom.
inline constexpr int kBarWidth = 6, kBarStep = 8, kBarTop = 80;

}  // namespace velmora::soundfixture
