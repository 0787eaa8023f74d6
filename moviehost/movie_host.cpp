/*
 * Hosts a movie player in a child window, loading a movie from a local path, from bytes in memory
 * or bit by bit from a web address, and presenting each rendered frame through a surface and
 * presenter pair. Web downloads and script data loads run in UrlDownload objects that post private
 * messages back to this window, where TakeDownload and TakeDataTransfers drain them on the UI
 * thread. A window timer drives Tick, which opens sound output the first time the movie has sound,
 * advances the player by measured time and presents the result. SetMovie and SetMovieData both
 * drop downloads, transfers and sound before loading, then restart the timer and render once;
 * WM_DESTROY tears down the same state.
 */
#include "moviehost/movie_host.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

#include "moviehost/gdi_fonts.h"
#include "moviehost/mp3_acm.h"
#include "moviehost/source_rules.h"
#include "moviehost/url_download.h"

namespace velmora::moviehost {

namespace {
// The timer id that WM_TIMER checks; the two WM_APP messages are handed to UrlDownload objects so
// HandleMessage can tell a movie download's progress from a script transfer's.
constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT kDownloadMessage = WM_APP + 1;
constexpr UINT kDataMessage = WM_APP + 2;
// Scripts' loads larger than this fail instead of filling the memory.
constexpr size_t kMaxDataBytes = 64u << 20;

// A whole file by its UTF-8 path; nothing when it cannot be read or is over `maxBytes`.
std::optional<std::string> ReadLocalFile(const std::string& path, size_t maxBytes) {
    // Widen turns the UTF-8 path into the wide form, so paths outside the code page still open.
    std::ifstream in(toolkit::Widen(path).c_str(), std::ios::binary);
    if (!in) return std::nullopt;
    // The size comes from seeking to the end; a failed tellg gives -1, which the check below
    // rejects, as it does a file over the cap, e.g. 70 MB of script data against 64 MiB.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > maxBytes) return std::nullopt;
    // Back to the start before reading; the whole file is read in one call, and a short read gives
    // nothing rather than a truncated string.
    in.seekg(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), size)) return std::nullopt;
    return bytes;
}

// Returns the milliseconds since `last` and stores the current count into it. A zeroed `last`
// counts as no earlier tick, so that call returns 0 instead of the whole time since the counter
// began; RestartTimer relies on this to prime m_lastTick.
double MillisecondsSince(LARGE_INTEGER& last) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    const double ms = last.QuadPart ? 1000.0 * static_cast<double>(now.QuadPart - last.QuadPart) /
                                          static_cast<double>(frequency.QuadPart)
                                    : 0.0;
    last = now;
    return ms;
}
}  // namespace

// FSCommands reach onFSCommand only when it is set. Fonts come from the system through GDI, MP3
// through the system codec, and scripts' data loads are routed to StartDataTransfer.
MovieHost::MovieHost() {
    movie::PlayerCallbacks callbacks;
    callbacks.fsCommand = [this](std::string_view command, std::string_view args) {
        if (onFSCommand) onFSCommand(std::string(command), std::string(args));
    };
    // Other addresses and trace lines: the player opens and shows none by itself.
    m_scripted.SetCallbacks(std::move(callbacks));
    m_player.SetFontProvider(std::make_shared<GdiFontProvider>());
    m_player.SetMp3Decoder(CreateAcmMp3Decoder());
    m_scripted.SetDataLoader(
        [this](uint32_t request, const avm1::DataRequest& what) { StartDataTransfer(request, what); });
}

MovieHost::~MovieHost() = default;

// CS_DBLCLKS lets WM_LBUTTONDBLCLK arrive, which HandleMessage treats as a second press; the
// control id travels in the HMENU slot, as child windows require.
bool MovieHost::Create(HWND parent, const RECT& bounds, int id) {
    return CreateWindowOf(kMovieHostClass, 0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, L"",
                          bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                          parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, CS_DBLCLKS);
}

// Output is closed before the player unloads, because the device callback mixes straight from the
// player's mixer.
void MovieHost::SetMovie(const std::string& movie) {
    m_movie = movie;
    m_download.reset();
    m_transfers.clear();
    StopSoundOutput();
    m_player.Unload();
    switch (ClassifyMovieSource(movie)) {
    case MovieSource::Unload: break;
    case MovieSource::LocalFile: LoadLocalFile(movie); break;
    // A web address begins an empty incremental load; without a window no download can post back,
    // so none starts and the player is left waiting.
    case MovieSource::WebAddress:
        m_player.BeginLoad();
        if (Handle()) m_download = std::make_unique<UrlDownload>(Handle(), kDownloadMessage, movie);
        break;
    }
    // RestartTimer picks the new interval, or stops the timer when nothing is loaded or loading,
    // and RenderNow shows the first frame or the bare background.
    RestartTimer();
    RenderNow();
}

// The name becomes m_movie, so later relative data loads resolve against it; no download or file
// is involved.
void MovieHost::SetMovieData(std::span<const uint8_t> bytes, const std::string& name) {
    m_movie = name;
    m_download.reset();
    m_transfers.clear();
    StopSoundOutput();
    LoadBytes(bytes);
    RestartTimer();
    RenderNow();
}

// Twips to pixels at 20 per pixel: a frame size of 0..4000 by 0..2000 gives 200 x 100.
SIZE MovieHost::StageSize() const {
    const movie::MovieDefinition* definition = m_player.Definition();
    if (!definition) return {0, 0};
    const RectTwips& stage = definition->header.frameSize;
    return {(stage.xMax - stage.xMin) / 20, (stage.yMax - stage.yMin) / 20};
}

void MovieHost::LoadLocalFile(const std::string& path) {
    // No size cap for movies, unlike script data; an unreadable file leaves the player as SetMovie
    // left it, unloaded.
    const std::optional<std::string> bytes = ReadLocalFile(path, SIZE_MAX);
    if (!bytes) return;
    LoadBytes({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
}

void MovieHost::LoadBytes(std::span<const uint8_t> bytes) {
    m_player.Load(bytes);
    // A movie that does not parse is unloaded at once, so the host reports zero frames instead of
    // a half-loaded state.
    if (m_player.LoadFailed()) m_player.Unload();
}

// Runs on each kDownloadMessage and appends whatever arrived since the last Take. When the
// download ends, success finishes the load, and a failure keeps the frames already received unless
// there are none.
void MovieHost::TakeDownload() {
    if (!m_download) return;
    UrlDownload::Progress progress = m_download->Take();
    if (!progress.bytes.empty())
        m_player.AppendBytes({reinterpret_cast<const uint8_t*>(progress.bytes.data()), progress.bytes.size()});
    if (progress.finished) {
        m_download.reset();
        if (progress.succeeded) {
            m_player.FinishLoad();
        } else if (m_player.FramesLoaded() == 0) {
            m_player.Unload();  // nothing playable arrived: the host stays empty
        } else {
            m_player.FinishLoad();  // keep what arrived
        }
    }
    // Appended bytes can make the load fail at any point. The timer is restarted because both
    // HasMovie and the pending download decide whether it runs.
    if (m_player.LoadFailed()) m_player.Unload();
    RestartTimer();
}

// Scripts' XML and LoadVars loads: files beside a local movie are read at once, web
// addresses fetched off the UI thread; the script hears of either at its next tick.
// Sending form data (POST) is not supported: such loads fail.
void MovieHost::StartDataTransfer(uint32_t request, const avm1::DataRequest& what) {
    // A POST resolves to no source and fails at once. So does a web address when there is no
    // window to receive its messages; the script still gets its answer.
    const std::optional<DataSource> source = what.post ? std::nullopt : ResolveDataSource(m_movie, what.url);
    if (!source || (source->kind == MovieSource::WebAddress && !Handle())) {
        m_scripted.DeliverData(request, false, {});
        return;
    }
    if (source->kind == MovieSource::WebAddress) {
        // A web fetch is keyed by the script's request id, and TakeDataTransfers delivers it when
        // it ends.
        m_transfers[request].download = std::make_unique<UrlDownload>(Handle(), kDataMessage, source->where);
        return;
    }
    // Local files are read synchronously under the same cap; unreadable or oversized files are
    // reported as a failure with empty text.
    std::optional<std::string> bytes = ReadLocalFile(source->where, kMaxDataBytes);
    m_scripted.DeliverData(request, bytes.has_value(), bytes ? std::move(*bytes) : std::string());
}

void MovieHost::TakeDataTransfers() {
    // The message's parameters are not read, so every pending transfer is polled. Erasing an entry
    // destroys its download, and erase returns the next iterator.
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        DataTransfer& transfer = it->second;
        UrlDownload::Progress progress = transfer.download->Take();
        transfer.bytes += progress.bytes;
        // A transfer that grows past the cap ends as a failure even while bytes are still coming.
        const bool tooLarge = transfer.bytes.size() > kMaxDataBytes;
        if (progress.finished || tooLarge) {
            const bool ok = progress.succeeded && !tooLarge;
            m_scripted.DeliverData(it->first, ok, ok ? std::move(transfer.bytes) : std::string());
            it = m_transfers.erase(it);
        } else {
            ++it;
        }
    }
}

void MovieHost::Play() { m_player.Play(); }
void MovieHost::Stop() { m_player.Stop(); }

void MovieHost::Rewind() {
    m_player.Rewind();
    RenderNow();
}

void MovieHost::GotoFrame(int32_t frame) {
    if (!m_player.HasMovie()) return;
    // Host frames count from zero and the player's from one: GotoFrame(2) asks for player frame 3,
    // and a negative frame is clamped to player frame 1.
    m_player.GotoFrame(static_cast<uint32_t>(std::max(frame, 0)) + 1);
    RenderNow();
}

int32_t MovieHost::FrameNum() const {
    const uint32_t current = m_player.CurrentFrame();
    // The reverse mapping; a player frame of 0, as with nothing loaded, also reports 0.
    return current > 0 ? static_cast<int32_t>(current - 1) : 0;
}

int32_t MovieHost::TotalFrames() const { return static_cast<int32_t>(m_player.TotalFrames()); }
int32_t MovieHost::PercentLoaded() const { return m_player.HasMovie() ? m_player.PercentLoaded() : 0; }
bool MovieHost::IsPlaying() const { return m_player.IsPlaying(); }

void MovieHost::Zoom(int32_t percent) {
    m_player.Zoom(percent);
    RenderNow();
}

void MovieHost::SetScaleMode(int32_t mode) {
    // Only mode 3 selects NoScale; every other value falls back to ShowAll.
    m_player.SetScaleMode(mode == 3 ? movie::ScaleMode::NoScale : movie::ScaleMode::ShowAll);
    RenderNow();
}

void MovieHost::SetAlignMode(int32_t mode) {
    // Only mode 5 selects TopLeft; every other value centres.
    m_player.SetAlignMode(mode == 5 ? movie::AlignMode::TopLeft : movie::AlignMode::Center);
    RenderNow();
}

void MovieHost::SetBackgroundColor(int32_t rgb) {
    m_player.SetBackgroundOverride(ColorFromRgb(rgb));
    RenderNow();
}

void MovieHost::SetBGColor(std::string_view color) {
    // Text that does not parse, such as an empty string, drops the override and brings back the
    // movie's own background.
    if (const auto parsed = ColorFromText(color))
        m_player.SetBackgroundOverride(*parsed);
    else
        m_player.ResetBackground();
    RenderNow();
}

// 0 maps to "low" and every other value to "high".
void MovieHost::SetQuality(int32_t quality) { SetQuality2(quality == 0 ? "low" : "high"); }

void MovieHost::SetQuality2(std::string_view quality) {
    const auto parsed = QualityFromName(quality);
    // Unknown names are rejected before m_quality2 changes, so Quality2 keeps the last accepted
    // name.
    if (!parsed) return;
    m_quality2 = quality;
    m_player.SetQuality(*parsed);
    RenderNow();
}

void MovieHost::Move(int leftTwips, int topTwips, int widthTwips, int heightTwips) {
    // Both corners are converted, with the far one taken from left plus width, so rounding cannot
    // shift the edges by converting the width on its own.
    SetBounds({toolkit::TwipsToPixelsX(leftTwips), toolkit::TwipsToPixelsY(topTwips),
               toolkit::TwipsToPixelsX(leftTwips + widthTwips), toolkit::TwipsToPixelsY(topTwips + heightTwips)});
}

void MovieHost::SetBounds(const RECT& pixels) {
    MoveWindow(Handle(), pixels.left, pixels.top, pixels.right - pixels.left, pixels.bottom - pixels.top, TRUE);
}

// SW_SHOWNA shows the window without activating it.
void MovieHost::SetVisible(bool visible) { ShowWindow(Handle(), visible ? SW_SHOWNA : SW_HIDE); }

// The timer runs while a movie is loaded or a download is pending; without a movie it ticks every
// 100 ms. A frame interval is clamped to 10..1000 ms and a non-finite one becomes 1000: 12 fps
// gives 83 ms, 200 fps gives 10. SetTimer runs only when the interval changes, and m_lastTick is
// primed so the next tick measures from now.
void MovieHost::RestartTimer() {
    if (!Handle()) return;
    const bool active = m_player.HasMovie() || m_download;
    const double interval = m_player.HasMovie() ? m_player.FrameIntervalMs() : 100.0;
    const UINT ms = active ? static_cast<UINT>(std::clamp(std::isfinite(interval) ? interval : 1000.0, 10.0, 1000.0)) : 0;
    if (ms == m_timerInterval) return;
    m_timerInterval = ms;
    if (ms) {
        SetTimer(Handle(), kFrameTimer, ms, nullptr);
        m_lastTick = {};
        MillisecondsSince(m_lastTick);
    } else {
        KillTimer(Handle(), kFrameTimer);
    }
}

// The player advances by measured time rather than by the timer interval, so late WM_TIMER
// messages do not slow the movie.
void MovieHost::Tick() {
    StartSoundOutput();
    m_player.Advance(MillisecondsSince(m_lastTick));
    Present();
}

// The device opens once a movie has sound, and from then on its soundtrack is the clock the
// picture follows. Without a device the movie keeps the wall clock and plays silently.
void MovieHost::StartSoundOutput() {
    // Opening is tried once per movie; a device that fails to open is not tried again until
    // StopSoundOutput clears the flag, and without it the movie keeps the wall clock.
    if (m_audioTried || !m_player.HasSound()) return;
    m_audioTried = true;
    audio::Mixer& mixer = m_player.Mixer();
    if (m_audio.Open([&mixer](int16_t* stereo, size_t frames) { mixer.Mix(stereo, frames); }))
        m_player.SetAudioClock(&mixer);
}

void MovieHost::StopSoundOutput() {
    // The clock is cleared before the device closes, so the player stops following a mixer that is
    // no longer played.
    m_player.SetAudioClock(nullptr);
    m_audio.Close();
    m_audioTried = false;
}

void MovieHost::RenderNow() { Present(); }

void MovieHost::Present() {
    if (!Handle()) return;
    RECT client;
    GetClientRect(Handle(), &client);
    // Surface and presenter are resized together whenever the client size changes.
    if (m_surface.Width() != client.right || m_surface.Height() != client.bottom) {
        m_surface.Resize(client.right, client.bottom);
        m_presenter.Resize(client.right, client.bottom);
    }
    const raster::PixelRect dirty = m_player.Render(m_surface);
    // An empty dirty rectangle skips both the copy and the repaint; otherwise only that area is
    // copied and invalidated, and WM_PAINT paints from the presenter.
    if (dirty.right <= dirty.left || dirty.bottom <= dirty.top) return;
    m_presenter.Copy(m_surface, dirty);
    const RECT area{dirty.left, dirty.top, dirty.right, dirty.bottom};
    InvalidateRect(Handle(), &area, FALSE);
}

LRESULT MovieHost::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Read for every message, although only the mouse messages use them; GET_X_LPARAM
    // sign-extends, so positions left of or above the window come out negative while the mouse is
    // captured.
    const double x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_TIMER:
        if (wParam == kFrameTimer) Tick();
        return 0;
    case kDownloadMessage:
        TakeDownload();
        return 0;
    case kDataMessage:
        TakeDataTransfers();
        return 0;
    case WM_SIZE:
        // The script side learns the new size before Present renders, so a noScale movie's resize
        // listener has laid itself out in the first frame drawn at that size.
        m_scripted.SetViewportSize(LOWORD(lParam), HIWORD(lParam));
        Present();
        return 0;
    case WM_ERASEBKGND: return 1;  // every pixel comes from the frame
    case WM_PAINT: {
        // WM_PAINT repaints from the presenter's copy without rendering again.
        toolkit::PaintScope paint(Handle());
        m_presenter.Paint(paint.Dc(), paint.Area());
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(Handle(), &client);
        // WM_PRINTCLIENT brings its DC in wParam and gets the whole client area.
        m_presenter.Paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_MOUSEMOVE: m_player.MouseMove(x, y); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // the second press of a double click
        SetFocus(Handle());
        // Capture keeps the button release coming even when it happens outside the window.
        SetCapture(Handle());
        m_player.MouseDown(x, y, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        m_player.MouseUp(x, y);
        return 0;
    // Only the low byte of the virtual key code is passed on.
    case WM_KEYDOWN: m_player.KeyDown(static_cast<uint8_t>(wParam)); return 0;
    case WM_KEYUP: m_player.KeyUp(static_cast<uint8_t>(wParam)); return 0;
    case WM_CHAR: {
        // A Unicode window gets UTF-16 units here, input-method text (Chinese) included;
        // characters beyond the BMP come as two.
        const auto unit = static_cast<char32_t>(wParam & 0xFFFF);
        // A high surrogate is held until its low half comes. Example: 0xD83D then 0xDE00 give
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; a low half with no high half before it is
        // dropped.
        if (unit >= 0xD800 && unit < 0xDC00) {
            m_highSurrogate = unit;
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            if (m_highSurrogate) m_player.TypeChar(0x10000 + ((m_highSurrogate - 0xD800) << 10) + (unit - 0xDC00));
            m_highSurrogate = 0;
        } else {
            m_player.TypeChar(unit);
        }
        return 0;
    }
    // Asks dialog navigation to pass every key and character to the movie instead of using Tab,
    // arrows or Enter itself.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        if (onGotFocus) onGotFocus();
        return 0;
    case WM_CONTEXTMENU: {
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Coordinates of (-1, -1) mean the menu key or Shift+F10.
        if (screen.x == -1 && screen.y == -1) {  // from the keyboard: the window's corner
            screen = {0, 0};
            ClientToScreen(Handle(), &screen);
        }
        ShowHostMenu(screen);
        return 0;
    }
    case WM_DESTROY:
        // The same teardown as a movie change; the message then falls through to the base class.
        KillTimer(Handle(), kFrameTimer);
        m_timerInterval = 0;
        m_download.reset();
        m_transfers.clear();
        StopSoundOutput();
        break;
    default: break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace velmora::moviehost
