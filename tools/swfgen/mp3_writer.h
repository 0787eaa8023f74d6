// MP3 files (from an encoder) cut into the records movies carry them in: a soundtrack's
// SoundStreamHead2 and SoundStreamBlocks, and an event sound's DefineSound.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/audio/sound_records.h"

namespace velmora::swfgen {

// The MPEG audio layer III frames of a file, all of one rate and channel count.
struct Mp3Frames {
    int rate = 0;
    int channels = 0;
    int samplesPerFrame = 0;                       // per channel: 1152 for MPEG 1, 576 for MPEG 2 and 2.5
    std::vector<std::span<const uint8_t>> frames;  // into the file's bytes
};

// Nothing when the file holds no layer III frame or changes format midway. An ID3v2 tag in
// front is skipped; bytes between frames end the scan.
std::optional<Mp3Frames> SplitMp3Frames(std::span<const uint8_t> file);

struct Mp3Soundtrack {
    audio::StreamHead head;
    std::vector<std::vector<uint8_t>> blocks;  // SoundStreamBlock bodies, one per movie frame
};

// Movie frame k's block holds the MP3 frames that carry the sound on to the end of frame k
// at `frameRate`; the first block skips the encoder's `encoderDelay` samples. Every frame
// gets a block while MP3 frames are left.
Mp3Soundtrack Mp3SoundtrackBlocks(const Mp3Frames& mp3, float frameRate, int encoderDelay);

// DefineSound of the whole file as an event sound of `sampleCount` samples (per channel,
// after the delay).
std::vector<uint8_t> Mp3DefineSoundBody(uint16_t id, const Mp3Frames& mp3, uint32_t sampleCount,
                                        int encoderDelay);

}  // namespace velmora::swfgen
