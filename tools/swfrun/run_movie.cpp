/*
 * Reads the files that scripts ask for from a folder beside the movie, and runs one movie headless
 * in a ScriptedPlayer. The quit, data-load and file-dialog hooks are installed before loading. The
 * player then advances by ticks or frames and renders once into a surface of the requested or
 * stage size, and the pixels and root frame are returned. `ok` is set only after rendering; a
 * failed load returns early with only `error` filled.
 */
#include "tools/swfrun/run_movie.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace velmora::swfrun {

namespace {

// 64 << 20 is 67,108,864 bytes.
constexpr uintmax_t kMaxLoadBytes = 64u << 20;

}  // namespace

std::optional<std::string> ReadMovieFile(const std::string& folder, std::string_view url) {
    // Cuts at the earlier of '?' and '#'; with neither, find gives npos and substr keeps the whole
    // URL.
    url = url.substr(0, std::min(url.find('?'), url.find('#')));
    // A colon anywhere rejects both URL schemes and drive-letter paths.
    if (folder.empty() || url.empty() || url.front() == '/' || url.front() == '\\' ||
        url.find(':') != std::string_view::npos) {
        return std::nullopt;
    }
    std::filesystem::path relative(url);
    // Checks every path component, so no ".." can climb out of the folder.
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    std::filesystem::path file = std::filesystem::path(folder) / relative;
    std::error_code error;
    // The error_code overloads report a missing or unreadable file as failure instead of throwing.
    if (!std::filesystem::is_regular_file(file, error) || std::filesystem::file_size(file, error) > kMaxLoadBytes)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

RunResult RunMovie(std::span<const uint8_t> bytes, const RunOptions& options, movie::PlayerCallbacks callbacks) {
    RunResult result;
    script::ScriptedPlayer scripted;
    movie::Player& player = scripted.GetPlayer();
    auto fsCommand = callbacks.fsCommand;
    // Wraps the caller's handler so that quit is recorded in `result` while every command is still
    // passed on.
    callbacks.fsCommand = [&result, &scripted, fsCommand](std::string_view command, std::string_view args) {
        if (command == "quit") {
            result.quit = true;
            scripted.StopScripts();  // the movie has ended: nothing after it runs
        }
        if (fsCommand) fsCommand(command, args);
    };
    scripted.SetCallbacks(std::move(callbacks));
    // Each load is answered at once. A failed read is delivered as not ok, with an empty body.
    scripted.SetDataLoader([&scripted, folder = options.movieFolder](uint32_t request, const avm1::DataRequest& what) {
        std::optional<std::string> bytes = ReadMovieFile(folder, what.url);
        scripted.DeliverData(request, bytes.has_value(), bytes.value_or(std::string()));
    });
    scripted.SetFileDialogShower([&scripted, &options](uint32_t dialog, const avm1::FileDialogRequest& what) {
        // Without a fileDialog option, every dialog is answered with nullopt.
        scripted.AnswerFileDialog(dialog, options.fileDialog ? options.fileDialog(what) : std::nullopt);
    });
    scripted.SetFixedCalendar(options.calendar);
    player.SetQuality(options.quality);
    player.SetFontProvider(options.fonts);
    // Scripts can ask for the window's size before anything is drawn.
    if (options.width > 0 && options.height > 0) player.SetViewportSize(options.width, options.height);
    player.Load(bytes);
    if (!player.HasMovie()) {
        // Distinguishes bytes that can never play from a header that has not fully arrived.
        result.error = player.LoadFailed() ? "not a playable movie" : "movie header incomplete";
        return result;
    }
    const RectTwips stage = player.Definition()->header.frameSize;
    // Stage bounds are in twips, 20 to a pixel: an 11000-twip-wide stage gives 550 px.
    int width = options.width > 0 ? options.width : static_cast<int>(std::lround((stage.xMax - stage.xMin) / 20.0));
    int height = options.height > 0 ? options.height : static_cast<int>(std::lround((stage.yMax - stage.yMin) / 20.0));
    // Clamping keeps the surface at least 1×1 and at most 8192 on a side, even for an empty or
    // oversized stage.
    width = std::clamp(width, 1, 8192);
    height = std::clamp(height, 1, 8192);

    if (options.ticks >= 0) {
        // Tick mode applies whenever ticks ≥ 0; with 0 ticks, the frame shown after loading is
        // rendered.
        const double tick = options.tickMs > 0 ? options.tickMs : player.FrameIntervalMs();
        for (int i = 0; i < options.ticks && !result.quit; ++i) player.Advance(tick);
    } else {
        // Starts at 1 because loading already shows the first frame, so frames = 3 runs RunFrame
        // twice. Both loops stop once quit is set.
        for (int i = 1; i < options.frames && !result.quit; ++i) player.RunFrame();
    }
    raster::Surface surface(width, height);
    player.Render(surface);
    result.image.width = width;
    result.image.height = height;
    // The pixel count is computed in size_t from the clamped size.
    result.image.pixels.assign(surface.Data(), surface.Data() + static_cast<size_t>(width) * height);
    result.frame = player.CurrentFrame();
    result.ok = true;
    return result;
}

}  // namespace velmora::swfrun
