/*
 * Walks an MP3 file header by header, using each layer III frame header to learn that frame's byte
 * length, rate and channel count, and collects the frames as spans into the file's bytes. The
 * collected frames are then written out in one of two ways. As a soundtrack, they are shared out
 * into one SoundStreamBlock body per movie frame, each led by its sample count and a seek value.
 * As an event sound, they are written all together after the encoder delay as a DefineSound body.
 * Mp3Frames from SplitMp3Frames is only usable while the file's bytes stay alive.
 */
#include "tools/swfgen/mp3_writer.h"

#include <cmath>

#include "tools/swfgen/bit_writer.h"
#include "tools/swfgen/sound_writer.h"

namespace velmora::swfgen {

namespace {

struct FrameHeader {
    int rate;
    int channels;
    int samples;
    size_t length;  // bytes, header included
};

// A layer III frame header at the start of `data`.
std::optional<FrameHeader> ReadFrameHeader(std::span<const uint8_t> data) {
    static constexpr int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    static constexpr int kKbpsMpeg1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int kKbpsMpeg2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    // Needs the 11 sync bits set: 0xFF, then the top three bits of the second byte.
    if (data.size() < 4 || data[0] != 0xFF || (data[1] & 0xE0) != 0xE0) return std::nullopt;
    const int version = (data[1] >> 3) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
    const int layer = (data[1] >> 1) & 3;    // 1: layer III
    const int bitrateIndex = data[2] >> 4;
    const int rateIndex = (data[2] >> 2) & 3;
    // Rejects the reserved version 1, any layer but III, free-format or invalid bitrates and the
    // reserved rate index.
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    const bool mpeg1 = version == 3;
    const int rate = kRates[mpeg1 ? 0 : version == 2 ? 1 : 2][rateIndex];
    const int kbps = (mpeg1 ? kKbpsMpeg1 : kKbpsMpeg2)[bitrateIndex];
    const int samples = mpeg1 ? 1152 : 576;
    // For MPEG 1 at 128 kbps and 44100 Hz: 1152 / 8 * 128 * 1000 / 44100 = 417 bytes, plus one
    // when the padding bit is set.
    const size_t length = static_cast<size_t>(samples / 8 * kbps * 1000 / rate + ((data[2] >> 1) & 1));
    // Channel mode 3 is mono; every other mode decodes to two channels.
    return FrameHeader{rate, ((data[3] >> 6) & 3) == 3 ? 1 : 2, samples, length};
}

// An ID3v2 tag's length (header included), 0 when the file starts without one.
size_t Id3v2Length(std::span<const uint8_t> file) {
    if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3') return 0;
    // The tag size is stored as four 7-bit groups, so each byte is shifted by a multiple of 7.
    const size_t size = (size_t{file[6]} << 21) | (size_t{file[7]} << 14) | (size_t{file[8]} << 7) | file[9];
    return 10 + size;
}

void WriteMp3Frames(BitWriter& w, std::span<const std::span<const uint8_t>> frames) {
    for (std::span<const uint8_t> frame : frames) w.Bytes(frame);
}

}  // namespace

std::optional<Mp3Frames> SplitMp3Frames(std::span<const uint8_t> file) {
    Mp3Frames mp3;
    // The min keeps a tag that claims more bytes than the file holds from starting the scan past
    // the end; the empty subspan then fails the header check.
    size_t at = std::min(Id3v2Length(file), file.size());
    while (const auto header = ReadFrameHeader(file.subspan(at))) {
        // A truncated last frame ends the scan and is dropped.
        if (at + header->length > file.size()) break;
        if (mp3.frames.empty()) {
            mp3.rate = header->rate;
            mp3.channels = header->channels;
            mp3.samplesPerFrame = header->samples;
        } else if (header->rate != mp3.rate || header->channels != mp3.channels) {
            return std::nullopt;
        }
        mp3.frames.push_back(file.subspan(at, header->length));
        at += header->length;
    }
    if (mp3.frames.empty()) return std::nullopt;
    return mp3;
}

Mp3Soundtrack Mp3SoundtrackBlocks(const Mp3Frames& mp3, float frameRate, int encoderDelay) {
    Mp3Soundtrack out;
    const audio::SoundFormatInfo format{audio::SoundFormat::Mp3, mp3.rate, true, mp3.channels == 2};
    out.head.playback = {audio::SoundFormat::PcmLittle, mp3.rate, true, mp3.channels == 2};
    out.head.stream = format;
    // At 44100 Hz and 12 fps, each movie frame needs 3675 samples.
    const double perFrame = mp3.rate / static_cast<double>(frameRate);
    out.head.samplesPerBlock = static_cast<uint16_t>(std::lround(perFrame));
    out.head.latencySeek = static_cast<int16_t>(encoderDelay);
    size_t next = 0;
    double encoded = 0;  // samples of the MP3 frames written so far
    for (int frame = 0; next < mp3.frames.size(); ++frame) {
        // The target is cumulative and includes the delay. With 3675 samples per frame, a delay of
        // 576 and 1152-sample frames, frame 0 wants 4251 and takes 4 frames (4608). Frame 1 wants
        // 7926 and takes 3 more (8064).
        const double wanted = encoderDelay + (frame + 1) * perFrame;
        const size_t first = next;
        // The `next == first` term makes every block take at least one MP3 frame, so the loop
        // always advances.
        while (next < mp3.frames.size() && (encoded < wanted || next == first)) {
            encoded += mp3.samplesPerFrame;
            ++next;
        }
        BitWriter w;
        // Counts every sample the block's frames decode to, so the first block's count includes
        // the delay samples.
        w.U16(static_cast<uint16_t>((next - first) * static_cast<size_t>(mp3.samplesPerFrame)));
        // Only the first block carries the seek that skips the encoder delay.
        w.S16(static_cast<int16_t>(frame == 0 ? encoderDelay : 0));
        WriteMp3Frames(w, std::span(mp3.frames).subspan(first, next - first));
        out.blocks.push_back(w.Data());
    }
    return out;
}

std::vector<uint8_t> Mp3DefineSoundBody(uint16_t id, const Mp3Frames& mp3, uint32_t sampleCount,
                                        int encoderDelay) {
    BitWriter data;
    // The delay comes before the frames, as the seek value the stream head also carries.
    data.S16(static_cast<int16_t>(encoderDelay));
    WriteMp3Frames(data, mp3.frames);
    return DefineSoundBody(id, {audio::SoundFormat::Mp3, mp3.rate, true, mp3.channels == 2}, sampleCount,
                           data.Data());
}

}  // namespace velmora::swfgen
