// The movie host window created for real, movies loaded from files and from a local
// server, pixels read back from the presented frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <variant>

#include "moviehost/movie_host.h"
#include "tests/sound/sound_fixture.h"
#include "toolkit/app.h"
#include "toolkit/form.h"
#include "toolkit/test_support/http_server.h"
#include "tools/swfgen/movie_builder.h"
#include "tools/swfgen/samples.h"
#include "tools/swfgen/shape_builder.h"
#include "tools/swfgen/sound_writer.h"

// After <windows.h>: its LoadBitmap macro must rename the script host's method here as it
// did in the movie host's headers.
#include "engine/avm1/test_support.h"

namespace velmora::moviehost {
namespace {

using namespace std::chrono_literals;

// Stage size in pixels; the builders take twips, twenty to a pixel.
constexpr int kStageWidth = 200, kStageHeight = 100;  // pixels
constexpr COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);

// Five frames on blue; frame k (1-based) shows a red bar from x = 20k to 20k + 20 px.
// `padding` adds an unused bitmap so the file is large enough to arrive slowly;
// `actions` (raw action bytes) run on frame 1.
std::vector<uint8_t> BarsMovie(float frameRate = 12, int paddingPixels = 0, std::span<const uint8_t> actions = {}) {
    swfgen::MovieBuilder movie(6, {0, kStageWidth * 20, 0, kStageHeight * 20}, frameRate);
    movie.SetBackground({0, 0, 255, 255});
    if (paddingPixels > 0) {
        Bitmap noise{paddingPixels, paddingPixels, {}};
        // A fixed seed builds the same noise on every run; each pixel is opaque.
        uint32_t seed = 1;
        for (int i = 0; i < paddingPixels * paddingPixels; ++i) {
            seed = seed * 1103515245 + 12345;
            noise.pixels.push_back(0xFF000000u | (seed >> 8));
        }
        // The bitmap is defined but never placed, so it only adds bytes ahead of the frames.
        movie.DefineBitmap(100, noise);
    }
    swfgen::ShapeBuilder bar;
    bar.SetStyles(bar.AddFill(swfgen::SolidFill({255, 0, 0, 255})), 0, 0);
    // The bar is 400 twips (20 px) wide and the full stage height.
    bar.Rect(0, 0, 20 * 20, kStageHeight * 20);
    movie.DefineShape(1, bar.Build());
    for (int frame = 1; frame <= 5; ++frame) {
        Matrix at;
        // Frame k puts the bar at x = 20k px, e.g. frame 3 at 60..80 px, which ShownBar probes at
        // 70.
        at.tx = frame * 20 * 20;
        // Placed once on depth 1, then moved on each later frame.
        if (frame == 1)
            movie.Place(1, 1, at);
        else
            movie.Move(1, at);
        if (frame == 1 && !actions.empty()) movie.DoAction(actions);
        movie.ShowFrame();
    }
    return movie.Build();
}

// ActionGetURL with its two strings.
std::vector<uint8_t> GetUrlAction(std::string_view url, std::string_view target) {
    // The length covers both strings and a terminating zero each, stored low byte first:
    // "FSCommand:hello" and "world" give 15 + 5 + 2 = 22.
    const size_t length = url.size() + target.size() + 2;
    std::vector<uint8_t> out = {0x83, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    out.insert(out.end(), url.begin(), url.end());
    out.push_back(0);
    out.insert(out.end(), target.begin(), target.end());
    out.push_back(0);
    return out;
}

// Frame actions: x = new XML(); x.onData = function (s) { fscommand("got", s); };
// x.load(url); stop();
std::vector<uint8_t> XmlLoadActions(std::string_view url) {
    std::vector<uint8_t> out;
    // Builds one push action from its items: a string is written as 0, its text and a terminating
    // zero, an integer as 7 and four bytes low first, and the action's length as two bytes.
    auto push = [&out](std::initializer_list<std::variant<std::string_view, int32_t>> items) {
        std::vector<uint8_t> data;
        for (const auto& item : items) {
            if (const auto* text = std::get_if<std::string_view>(&item)) {
                data.push_back(0);
                data.insert(data.end(), text->begin(), text->end());
                data.push_back(0);
            } else {
                const auto value = static_cast<uint32_t>(std::get<int32_t>(item));
                data.insert(data.end(), {7, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                         static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
            }
        }
        out.insert(out.end(), {0x96, static_cast<uint8_t>(data.size()), static_cast<uint8_t>(data.size() >> 8)});
        out.insert(out.end(), data.begin(), data.end());
    };
    // Pushes "x", an argument count of 0 and "XML", so the constructor call gets no arguments and
    // its result is stored in x.
    push({"x", 0, "XML"});
    out.insert(out.end(), {0x40, 0x1D});  // new, setVariable
    push({"x"});
    out.push_back(0x1C);  // getVariable
    push({"onData"});
    // The body is 29 bytes and its length is written into one byte with a zero high byte, so it
    // has to stay under 256 bytes.
    const std::vector<uint8_t> body = {0x96, 0x0F, 0x00, 0x00, 'F', 'S', 'C', 'o', 'm', 'm', 'a', 'n', 'd', ':',
                                       'g', 'o', 't', 0x00, 0x96, 0x03, 0x00, 0x00, 's', 0x00, 0x1C,
                                       0x9A, 0x01, 0x00, 0x00};  // getURL2("FSCommand:got", s)
    // defineFunction "" (s), then setMember
    out.insert(out.end(), {0x9B, 0x07, 0x00, 0x00, 0x01, 0x00, 's', 0x00, static_cast<uint8_t>(body.size()), 0x00});
    out.insert(out.end(), body.begin(), body.end());
    out.push_back(0x4F);
    // The url, an argument count of 1 and "x"; x is then fetched, "load" pushed, and the method
    // call makes x.load(url).
    push({url, 1, "x"});
    out.push_back(0x1C);
    push({"load"});
    out.insert(out.end(), {0x52, 0x17, 0x07, 0x00});  // callMethod, pop, stop, end
    return out;
}

// Fixed names in the temp folder, so reruns overwrite the same files; the path is returned whether
// or not the write succeeded.
std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    const std::string path = std::string(dir) + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

void PumpFor(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    // Keeps pumping so timer, download and data messages are handled while the test waits; the
    // short sleep avoids spinning.
    while (std::chrono::steady_clock::now() < end) {
        toolkit::PumpPendingMessages();
        Sleep(5);
    }
}

template <typename Condition>
bool PumpUntil(Condition done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // Checked before each pump and once more at the deadline, so a condition met during the
        // last pump still counts.
        if (done()) return true;
        toolkit::PumpPendingMessages();
        Sleep(5);
    }
    return done();
}

class MovieHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_parent.Create());
        // A window the size of the stage, so ShowAll draws the stage at 1:1 and window pixels are
        // stage pixels.
        ASSERT_TRUE(m_host.Create(m_parent.Handle(), {0, 0, kStageWidth, kStageHeight}));
        m_path = WriteTemp("velmora_bars.swf", BarsMovie());
    }
    // The host's presented frame at a pixel.
    COLORREF At(int x, int y) const { return m_host.PixelAt(x, y); }
    // Which bar is shown: the frame whose red bar covers the middle of its slot.
    int ShownBar() const {
        // A result of 0 means no bar anywhere, as when nothing is loaded.
        for (int frame = 1; frame <= 5; ++frame)
            if (At(frame * 20 + 10, 50) == kRed) return frame;
        return 0;
    }

    toolkit::Form m_parent{{L"VelmoraHostTestParent", L"host", 6000, 4000}, {}};
    MovieHost m_host;
    std::string m_path;
};

// The window class name checked is the one the shell looks up to find the movie window.
TEST_F(MovieHostTest, RegistersTheClassTheShellLooksFor) {
    wchar_t name[64];
    GetClassNameW(m_host.Handle(), name, 64);
    EXPECT_STREQ(name, L"MacromediaFlashPlayerActiveX");
}

TEST_F(MovieHostTest, LocalMovieLoadsAtOnceAndShowsItsFirstFrame) {
    // A local file loads inside SetMovie, so the checks need no pumping.
    m_host.SetMovie(m_path);
    EXPECT_EQ(m_host.Movie(), m_path);
    EXPECT_EQ(m_host.TotalFrames(), 5);
    EXPECT_EQ(m_host.PercentLoaded(), 100);
    EXPECT_EQ(m_host.FrameNum(), 0);
    EXPECT_EQ(At(5, 50), kBlue);
    EXPECT_EQ(ShownBar(), 1);
}

TEST_F(MovieHostTest, GotoFrameCountsFromZeroAndStopsAtTheLastFrame) {
    m_host.SetMovie(m_path);
    m_host.Stop();
    // Frame 2 counted from zero shows bar 3; 99 is past the end and the expectations want the last
    // frame, 4 from zero.
    m_host.GotoFrame(2);
    EXPECT_EQ(m_host.FrameNum(), 2);
    EXPECT_EQ(ShownBar(), 3);
    m_host.SetFrameNum(99);
    EXPECT_EQ(m_host.FrameNum(), 4);
    EXPECT_EQ(ShownBar(), 5);
    m_host.Rewind();
    EXPECT_EQ(m_host.FrameNum(), 0);
    EXPECT_EQ(ShownBar(), 1);
    EXPECT_FALSE(m_host.IsPlaying());
}

TEST_F(MovieHostTest, PlaysAtTheFrameRateAndStopHolds) {
    // 30 fps gives a 33 ms timer; frame 2 must arrive within 5 s, and after Stop 300 ms of pumping
    // must leave the frame unchanged.
    m_host.SetMovie(WriteTemp("velmora_fast.swf", BarsMovie(30)));
    m_host.Play();
    ASSERT_TRUE(PumpUntil([&] { return m_host.FrameNum() >= 2; }, 5s)) << "the timeline does not advance";
    m_host.Stop();
    const int32_t held = m_host.FrameNum();
    PumpFor(300ms);
    EXPECT_EQ(m_host.FrameNum(), held);
    EXPECT_EQ(ShownBar(), held + 1);
}

TEST_F(MovieHostTest, ZoomChangesTheVisibleAreaAndZeroShowsAllAgain) {
    m_host.SetMovie(m_path);
    m_host.Stop();
    m_host.GotoFrame(0);  // bar at 20..40 px
    ASSERT_EQ(At(30, 50), kRed);
    m_host.Zoom(50);  // twice as large around the centre: the bar moves left, out of x = 30
    EXPECT_EQ(At(30, 50), kBlue);
    m_host.Zoom(0);
    EXPECT_EQ(At(30, 50), kRed);
    // The stage shrinks to 100 x 50 at x = 50; the bar at 20..40 stage px halves to 10..20, i.e.
    // 60..70 px.
    m_host.Zoom(200);  // half as large around the centre: the bar spans 60..70 px
    EXPECT_EQ(At(30, 50), kBlue);
    EXPECT_EQ(At(65, 50), kRed);
    EXPECT_EQ(At(75, 50), kBlue);
}

TEST_F(MovieHostTest, ScaleAndAlignModes) {
    m_host.SetBounds({0, 0, 400, 300});
    m_host.SetMovie(m_path);
    m_host.Stop();
    m_host.RenderNow();
    // Fitted: 400 x 200 centred vertically; the bar of frame 1 spans 40..80 px.
    EXPECT_EQ(At(60, 150), kRed);
    // Centring places the stage at ((400 - 200) / 2, (300 - 100) / 2) = (100, 100), so frame 1's
    // bar lies at 120..140 px.
    m_host.SetScaleMode(3);  // own size, centred: the stage spans 100..300 x 100..200
    EXPECT_EQ(At(130, 150), kRed);
    EXPECT_EQ(At(60, 150), kBlue);
    m_host.SetAlignMode(5);  // own size, top left: the bar spans 20..40 px
    EXPECT_EQ(At(30, 50), kRed);
    EXPECT_EQ(At(130, 150), kBlue);
}

TEST_F(MovieHostTest, BackgroundColourAndBackToTheMoviesOwn) {
    m_host.SetMovie(m_path);
    m_host.SetBackgroundColor(0x00FF00);
    EXPECT_EQ(At(5, 50), kGreen);
    // Empty text does not parse as a colour, so the override is dropped and the movie's blue
    // returns.
    m_host.SetBGColor("");
    EXPECT_EQ(At(5, 50), kBlue);
}

TEST_F(MovieHostTest, QualityNamesAreKept) {
    m_host.SetMovie(m_path);
    m_host.SetQuality2("low");
    EXPECT_EQ(m_host.Quality2(), "low");
    // Any value other than 0 maps to "high"; the nonsense name afterwards is rejected and leaves
    // it.
    m_host.SetQuality(1);
    EXPECT_EQ(m_host.Quality2(), "high");
    m_host.SetQuality2("nonsense");
    EXPECT_EQ(m_host.Quality2(), "high");
    EXPECT_EQ(ShownBar(), 1);
}

TEST_F(MovieHostTest, FrameScriptsRunFSCommandAndStop) {
    std::vector<std::pair<std::string, std::string>> commands;
    m_host.onFSCommand = [&](const std::string& command, const std::string& args) {
        commands.emplace_back(command, args);
    };
    std::vector<uint8_t> actions = GetUrlAction("FSCommand:hello", "world");
    actions.push_back(0x07);  // stop
    actions.push_back(0x00);
    m_host.SetMovie(WriteTemp("velmora_script.swf", BarsMovie(12, 0, actions)));
    // The frame script runs once and stops the timeline, so exactly one command is heard and frame
    // 0 stays shown.
    PumpFor(400ms);  // about five frame intervals
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].first, "hello");
    EXPECT_EQ(commands[0].second, "world");
    EXPECT_EQ(m_host.FrameNum(), 0);
    EXPECT_FALSE(m_host.IsPlaying());
    EXPECT_EQ(ShownBar(), 1);
}

TEST_F(MovieHostTest, MissingBrokenOrUnloadedMovieLeavesTheHostEmpty) {
    // Eleven bytes, too few to hold a whole movie, so the load fails and the host unloads.
    const std::string garbage = WriteTemp("velmora_garbage.swf", {'F', 'W', 'S', 6, 0xFF, 0xFF, 0, 0, 1, 2, 3});
    for (const std::string& movie : {std::string("C:\\no\\such\\movie.swf"), garbage}) {
        m_host.SetMovie(movie);
        EXPECT_EQ(m_host.Movie(), movie);
        EXPECT_EQ(m_host.TotalFrames(), 0) << movie;
        EXPECT_EQ(ShownBar(), 0) << movie;
    }
    m_host.SetMovie(m_path);
    ASSERT_EQ(ShownBar(), 1);
    // The expectations want "-1" to empty the host; only the background is drawn.
    m_host.SetMovie("-1");
    EXPECT_EQ(m_host.TotalFrames(), 0);
    EXPECT_EQ(ShownBar(), 0) << "only the background shows";
}

TEST_F(MovieHostTest, MouseReachesTheMoviesButtons) {
    // A button at 60..140 x 50..100 px: red up, green over, blue down.
    m_host.SetBounds({0, 0, 200, 150});
    m_host.SetMovie(WriteTemp("velmora_button.swf", swfgen::FindSample("button")->build(swf::Compression::None)));
    const auto mouse = [&](UINT message, int x, int y) {
        // SendMessageW is handled before it returns; MK_LBUTTON is set only on the press, and
        // RenderNow makes the probe read the new state.
        SendMessageW(m_host.Handle(), message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
        m_host.RenderNow();
        return At(100, 75);
    };
    EXPECT_EQ(mouse(WM_MOUSEMOVE, 10, 10), RGB(220, 40, 40));
    EXPECT_EQ(mouse(WM_MOUSEMOVE, 100, 75), RGB(40, 180, 60));
    EXPECT_EQ(mouse(WM_LBUTTONDOWN, 100, 75), RGB(40, 80, 220));
    EXPECT_EQ(mouse(WM_LBUTTONUP, 100, 75), RGB(40, 180, 60));
    EXPECT_EQ(mouse(WM_MOUSEMOVE, 10, 10), RGB(220, 40, 40));
}

TEST_F(MovieHostTest, FocusIsReported) {
    int focused = 0;
    m_host.onGotFocus = [&] { ++focused; };
    // Focus moves to the parent first, so moving it to the host counts exactly once.
    SetFocus(m_parent.Handle());
    SetFocus(m_host.Handle());
    EXPECT_EQ(focused, 1);
}

TEST_F(MovieHostTest, WebMoviePlaysWhileItLoads) {
    const std::vector<uint8_t> bytes = BarsMovie(12, 160);  // about 100 KB of bitmap first
    testing::HttpServer server;
    server.Answer("/bars.swf", testing::HttpAnswer{testing::HttpAnswer::Kind::Body,
                                                   std::string(bytes.begin(), bytes.end()), 8000, 150});
    m_host.SetMovie(server.BaseUrl() + "/bars.swf");
    // SetMovie returns before any bytes arrive, so no frames are known yet.
    EXPECT_EQ(m_host.TotalFrames(), 0);
    // The slow answer lets the test see a partial load, above 0 but below 100 percent.
    ASSERT_TRUE(PumpUntil([&] { return m_host.PercentLoaded() > 0; }, 10s));
    EXPECT_EQ(m_host.TotalFrames(), 5) << "the frame count is known from the header";
    EXPECT_LT(m_host.PercentLoaded(), 100) << "still loading";
    ASSERT_TRUE(PumpUntil([&] { return m_host.PercentLoaded() == 100; }, 20s));
    // The bar can appear only on a tick after the load completes, hence the short extra wait.
    PumpUntil([&] { return ShownBar() != 0; }, 2s);
    EXPECT_NE(ShownBar(), 0);
}

TEST_F(MovieHostTest, UnreachableAddressLeavesTheHostEmpty) {
    // Port 1 refuses the connection; a failed download with no frames unloads, and PercentLoaded
    // reports 0 without a movie.
    m_host.SetMovie("http://127.0.0.1:1/none.swf");
    PumpFor(1500ms);
    EXPECT_EQ(m_host.TotalFrames(), 0);
    EXPECT_EQ(m_host.PercentLoaded(), 0);
}

// Static text in a font without outlines is drawn with the system's fonts.
TEST_F(MovieHostTest, DeviceTextIsDrawnWithSystemFonts) {
    swfgen::MovieBuilder movie(8, {0, kStageWidth * 20, 0, kStageHeight * 20}, 12);
    movie.SetBackground({255, 255, 255, 255});
    text::Font codesOnly;
    codesOnly.SetName("宋体");
    // The glyphs carry codes but no outlines, so only the system's fonts can draw them.
    for (char32_t cp : U"中文") codesOnly.AddGlyph(text::Glyph{}, cp);
    movie.DefineFont(1, codesOnly, swf::kTagDefineFont2);
    text::StaticText line;
    line.bounds = {0, 1600, -800, 200};
    line.records.push_back({1, Rgba{0, 0, 0, 255}, 800, 0, 0, {{0, 800}, {1, 800}}});
    movie.DefineText(2, line);
    // Placed at (400, 1200) twips, i.e. (20, 60) px; each glyph is 800 twips, 40 px, so the first
    // ends at x = 60.
    movie.Place(2, 1, {1, 0, 0, 1, 400, 1200});
    movie.ShowFrame();
    // Loaded from memory under a name, with no file written.
    m_host.SetMovieData(movie.Build(), "text.swf");
    m_host.RenderNow();
    // Two 40-pixel characters from x = 20 on the baseline at y = 60.
    int dark[2] = {0, 0};
    for (int y = 0; y < kStageHeight; ++y)
        for (int x = 0; x < kStageWidth; ++x)
            if (GetRValue(At(x, y)) < 128) ++(x < 60 ? dark[0] : dark[1]);
    EXPECT_GT(dark[0], 150);
    EXPECT_GT(dark[1], 150);
}

TEST_F(MovieHostTest, ScriptsLoadDataBesideTheirMovie) {
    std::vector<std::pair<std::string, std::string>> commands;
    m_host.onFSCommand = [&](const std::string& command, const std::string& args) {
        commands.emplace_back(command, args);
    };
    WriteTemp("velmora_vars.txt", {'a', '=', '1'});
    // A file beside a local movie is read inside the load call, so its answer comes at the
    // script's next tick.
    m_host.SetMovie(WriteTemp("velmora_load.swf", BarsMovie(12, 0, XmlLoadActions("velmora_vars.txt"))));
    ASSERT_TRUE(PumpUntil([&] { return !commands.empty(); }, 3s)) << "the local file never arrived";
    EXPECT_EQ(commands[0], std::make_pair(std::string("got"), std::string("a=1")));

    commands.clear();
    testing::HttpServer server;
    server.Answer("/games/vars.txt", "score=10");
    // The relative "vars.txt" resolves against the movie's address, to /games/vars.txt on the
    // server.
    const std::vector<uint8_t> bytes = BarsMovie(12, 0, XmlLoadActions("vars.txt"));
    server.Answer("/games/load.swf", std::string(bytes.begin(), bytes.end()));
    m_host.SetMovie(server.BaseUrl() + "/games/load.swf");
    ASSERT_TRUE(PumpUntil([&] { return !commands.empty(); }, 10s)) << "the web load never arrived";
    EXPECT_EQ(commands[0], std::make_pair(std::string("got"), std::string("score=10")));
}

TEST_F(MovieHostTest, LocalMoviesCannotReadOutsideTheirFolder) {
    std::vector<std::string> answers;
    m_host.onFSCommand = [&](const std::string&, const std::string& args) { answers.push_back(args); };
    const std::string secret = WriteTemp("velmora_secret.txt", {'p', 'w'});
    // A folder beside the secret file, so ".." from the movie reaches it.
    const std::string folder = secret.substr(0, secret.find_last_of('\\') + 1) + "velmora_sandbox";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::vector<uint8_t> movie = BarsMovie(12, 0, XmlLoadActions("..\\velmora_secret.txt"));
    const std::string path = folder + "\\escape.swf";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(movie.data()),
                                                static_cast<std::streamsize>(movie.size()));
    m_host.SetMovie(path);
    // onData hears of the failure with undefined instead of the file's text.
    ASSERT_TRUE(PumpUntil([&] { return !answers.empty(); }, 3s));
    EXPECT_NE(answers[0], "pw");
}

// Wine runs without a sound device here: the soundtrack cannot be the clock, so the movie
// must keep to its frame rate instead of waiting for sound that never plays.
TEST_F(MovieHostTest, MovieWithASoundtrackPlaysInTimeWithoutASoundDevice) {
    constexpr int kFps = 20, kRate = 22050;
    swfgen::MovieBuilder movie(6, {0, kStageWidth * 20, 0, kStageHeight * 20}, kFps);
    audio::StreamHead head;
    head.playback = head.stream = {audio::SoundFormat::PcmLittle, kRate, true, false};
    // 22050 / 20 is 1102.5 and integer division gives 1102 samples per frame block; the loop
    // writes 200 frames, ten seconds.
    head.samplesPerBlock = kRate / kFps;
    movie.Tag(audio::kTagSoundStreamHead2, swfgen::StreamHeadBody(head));
    for (int frame = 0; frame < 10 * kFps; ++frame) {
        std::vector<int16_t> block(head.samplesPerBlock);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 440 * 6.283 / kRate));
        movie.Tag(audio::kTagSoundStreamBlock, swfgen::Pcm16Bytes(block));
        movie.ShowFrame();
    }
    m_host.SetMovie(WriteTemp("velmora_soundtrack.swf", movie.Build()));
    m_host.Play();
    const auto start = std::chrono::steady_clock::now();
    PumpFor(1500ms);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Frames expected at 20 per second of measured time; anything from half to one and a half
    // times that, plus two, passes.
    const double expected = seconds * kFps;
    EXPECT_GT(m_host.FrameNum(), expected * 0.5) << "the picture waits for sound that never plays";
    EXPECT_LT(m_host.FrameNum(), expected * 1.5 + 2);
    // An empty source unloads, and closing whatever output opened must return.
    m_host.SetMovie("");  // closes whatever output was opened; must not hang
    EXPECT_EQ(m_host.TotalFrames(), 0);
}

// The build's MP3 fixture: a device-font Chinese text field over a bar that steps each
// frame, with an MP3 soundtrack. Without a sound device it plays by the wall clock.
TEST_F(MovieHostTest, Mp3SoundtrackMovieWithDeviceTextPlays) {
    namespace f = soundfixture;  // its stage is not this file's
    // The window matches the fixture's stage, so window pixels are stage pixels.
    m_host.SetBounds({0, 0, f::kStageWidth, f::kStageHeight});  // the stage at its own size
    m_host.SetMovie(VELMORA_SOUND_FIXTURE);
    // Two frames short of tone length times frame rate are tolerated.
    ASSERT_GT(m_host.TotalFrames(), f::kToneSeconds * f::kFrameRate - 2);
    m_host.Play();
    ASSERT_TRUE(PumpUntil([&] { return m_host.FrameNum() >= 8; }, 5s)) << "the timeline does not advance";
    m_host.Stop();
    m_host.RenderNow();
    // The bar steps kBarStep px per frame: the middle of the current bar must be red, and the same
    // point one step left must be white.
    const int barLeft = m_host.FrameNum() * f::kBarStep;
    EXPECT_EQ(At(barLeft + f::kBarWidth / 2, f::kStageHeight - 10), RGB(200, 30, 30))
        << "the bar of the frame shown";
    EXPECT_EQ(At(barLeft + f::kBarWidth / 2 - f::kBarStep, f::kStageHeight - 10), RGB(255, 255, 255));
    // Six characters of about kTextHeight px each from kTextLeft.
    constexpr int kCharacters = 6;
    int inked[kCharacters] = {};
    // Scans two text heights down from kTextTop and bins each inked pixel by character width.
    for (int y = f::kTextTop; y < f::kTextTop + 2 * f::kTextHeight; ++y)
        for (int x = f::kTextLeft; x < f::kTextLeft + kCharacters * f::kTextHeight; ++x)
            if (GetRValue(At(x, y)) < 128) ++inked[(x - f::kTextLeft) / f::kTextHeight];
    for (int i = 0; i < kCharacters; ++i) EXPECT_GT(inked[i], 20) << "character " << i;
}

// Under noScale the stage is the window: the movie's onResize moves its bar to the right
// edge, and the picture drawn for the new size already shows it there.
TEST_F(MovieHostTest, NoScaleMovieLaysItselfOutBeforeTheResizedWindowIsDrawn) {
    using avm1::Op;
    using avm1::test::Asm;
    swfgen::MovieBuilder movie(6, {0, kStageWidth * 20, 0, kStageHeight * 20}, 12);
    movie.SetBackground({0, 0, 255, 255});
    swfgen::ShapeBuilder bar;
    bar.SetStyles(bar.AddFill(swfgen::SolidFill({255, 0, 0, 255})), 0, 0);
    bar.Rect(0, 0, 20 * 20, kStageHeight * 20);
    movie.DefineShape(1, bar.Build());
    swfgen::TagList sprite = movie.NewSprite();
    sprite.Place(1, 1);
    sprite.ShowFrame();
    movie.DefineSprite(2, sprite);
    // The shape sits inside a sprite placed under the name "bar", so the script can move it
    // through _x.
    swf::PlaceObject place = swfgen::Placement(2, 1);
    place.name = "bar";
    movie.Place(place);
    // o = new Object(); o.onResize = function () { bar._x = Stage.width - 20; };
    // Stage.addListener(o); stop();
    Asm onResize;
    onResize.Push({"bar"}).Do(Op::GetVariable).Push({"_x", "Stage"}).Do(Op::GetVariable);
    onResize.Push({"width"}).Do(Op::GetMember).Push({20}).Do(Op::Subtract).Do(Op::SetMember);
    Asm frame1;
    frame1.Push({"o", 0, "Object"}).Do(Op::NewObject).Do(Op::SetVariable);
    frame1.Push({"o"}).Do(Op::GetVariable).Push({"onResize"}).Function("", {}, onResize).Do(Op::SetMember);
    frame1.Push({"o"}).Do(Op::GetVariable).Push({1, "Stage"}).Do(Op::GetVariable);
    frame1.Push({"addListener"}).Do(Op::CallMethod).Do(Op::Pop).Do(Op::Stop);
    movie.DoAction(frame1.Bytes());
    movie.ShowFrame();

    // Modes set before loading; the test expects them to hold for the movie loaded next.
    m_host.SetScaleMode(3);
    m_host.SetAlignMode(5);
    m_host.SetMovie(WriteTemp("velmora_noscale.swf", movie.Build()));
    // Lets frame 1's script add its resize listener before the window changes size.
    PumpFor(200ms);
    for (const int width : {300, 250, 400}) {
        // MoveWindow sends WM_SIZE before it returns, so the listener has run and the frame is
        // presented before the probes; the bar lies at width - 20 .. width.
        m_host.SetBounds({0, 0, width, kStageHeight});
        EXPECT_EQ(At(width - 10, 50), kRed) << width << " px: the bar at the new right edge";
        EXPECT_EQ(At(width - 30, 50), kBlue) << width;
    }
}

}  // namespace
}  // namespace velmora::moviehost
