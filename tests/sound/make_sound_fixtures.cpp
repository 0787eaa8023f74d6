// Makes the MP3 soundtrack fixture in two steps around the encoder:
//   make_sound_fixtures tone OUT.pcm       the tone, raw 16-bit little-endian mono
//   make_sound_fixtures movie IN.mp3 OUT.swf
// The movie: Chinese text in a device font, a bar sweeping one step a frame, the MP3 as
// its soundtrack (one block a frame, as long as the sound lasts) and as an event sound.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sound/sound_fixture.h"
#include "tools/swfgen/bit_writer.h"
#include "tools/swfgen/movie_builder.h"
#include "tools/swfgen/mp3_writer.h"
#include "tools/swfgen/shape_builder.h"
#include "tools/swfgen/sound_writer.h"

namespace {

using namespace velmora;
using namespace velmora::soundfixture;

bool Write(const char* path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<uint8_t> TonePcm() {
    swfgen::BitWriter w;
    for (int i = 0; i < kToneRate * kToneSeconds; ++i)
        w.S16(static_cast<int16_t>(
            std::lround(kToneLevel * 32767 * std::sin(2 * std::numbers::pi * kToneHz * i / kToneRate))));
    return w.Data();
}

std::vector<uint8_t> SoundtrackMovie(const swfgen::Mp3Frames& mp3) {
    constexpr int kTwips = 20;
    swfgen::MovieBuilder movie(8, {0, kStageWidth * kTwips, 0, kStageHeight * kTwips}, kFrameRate);
    movie.SetBackground({255, 255, 255, 255});

    text::Font deviceFont;  // a name and no glyphs: the system draws the text
    deviceFont.SetName("宋体");
    movie.DefineFont(1, deviceFont, swf::kTagDefineFont2);
    swf::EditTextDef field;
    field.bounds = {0, 300 * kTwips, 0, 40 * kTwips};
    field.readOnly = field.noSelect = true;
    field.fontId = 1;
    field.fontHeight = kTextHeight * kTwips;
    field.textColor = Rgba{0, 0, 0, 255};
    field.initialText = kText;
    movie.DefineEditText(2, field);
    movie.Place(2, 1, {1, 0, 0, 1, kTextLeft * kTwips, kTextTop * kTwips});

    const uint32_t toneSamples = kToneRate * kToneSeconds;
    movie.Tag(audio::kTagDefineSound,
              swfgen::Mp3DefineSoundBody(kEventSoundId, mp3, toneSamples, kEncoderDelay));
    movie.Export(kEventSoundId, kEventSoundName);

    swfgen::ShapeBuilder bar;
    bar.SetStyles(bar.AddFill(swfgen::SolidFill({200, 30, 30, 255})), 0, 0);
    bar.Rect(0, kBarTop * kTwips, kBarWidth * kTwips, (kStageHeight - kBarTop) * kTwips);
    movie.DefineShape(4, bar.Build());

    const swfgen::Mp3Soundtrack track = swfgen::Mp3SoundtrackBlocks(mp3, kFrameRate, kEncoderDelay);
    movie.Tag(audio::kTagSoundStreamHead2, swfgen::StreamHeadBody(track.head));
    for (size_t frame = 0; frame < track.blocks.size(); ++frame) {
        const Matrix at{1, 0, 0, 1, static_cast<double>(frame * kBarStep * kTwips), 0};
        if (frame == 0)
            movie.Place(4, 2, at);
        else
            movie.Move(2, at);
        movie.Tag(audio::kTagSoundStreamBlock, track.blocks[frame]);
        movie.ShowFrame();
    }
    return movie.Build();
}

int Usage() {
    std::fprintf(stderr,
                 "usage: make_sound_fixtures tone OUT.pcm | make_sound_fixtures movie IN.mp3 OUT.swf\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "tone") return Write(argv[2], TonePcm()) ? 0 : 1;
    if (argc != 4 || std::string_view(argv[1]) != "movie") return Usage();
    std::ifstream in(argv[2], std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const auto mp3 = swfgen::SplitMp3Frames(file);
    if (!mp3) {
        std::fprintf(stderr, "make_sound_fixtures: no MP3 frames in %s\n", argv[2]);
        return 1;
    }
    return Write(argv[3], SoundtrackMovie(*mp3)) ? 0 : 1;
}
