/*
 * Drives one loaded movie: it feeds bytes to a MovieLoader, builds the root DisplayObject once the
 * header is readable, and steps every live timeline each frame, paced by the wall clock or by a
 * soundtrack. Timelines, input handlers and navigation calls push ActionRequests into the shared
 * PlayContext queue. RunQueuedActions then hands these requests to the host's runActions callback
 * in order, including requests that are added while the drain is running. Render rebuilds a draw
 * list on each call and repaints only the area where it differs from the previous list, unless a
 * view setting or the surface size changed. BeginLoad calls Unload, which resets the context,
 * mixer, clocks and input state before each new load.
 */
#include "engine/movie/player.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/movie/movie_clip.h"
#include "engine/movie/text_field_render.h"

namespace velmora::movie {

namespace {

// Caps one drain at this many queue entries; anything past the cap is cleared with the rest when
// the drain ends.
constexpr size_t kMaxActionsPerDrain = 100000;  // a script loop of gotos must not hang the host
// At 12 fps, a 5000 ms stall would otherwise run 60 frames in one call; here it runs 10 and the
// time still owed is cut to less than one interval.
constexpr int kMaxFramesPerAdvance = 10;       // after a stall, skip time instead of racing

}  // namespace

// m_context is declared before m_fieldFonts, so it is already constructed when FieldFonts receives
// it; the context then keeps raw pointers to the fonts and the mixer, both of which live as long
// as the player.
Player::Player() : m_fieldFonts(std::make_unique<FieldFonts>(m_context)) {
    m_context.fieldFonts = m_fieldFonts.get();
    m_context.mixer = &m_mixer;
}

Player::~Player() {
    m_context.removing = nullptr;  // the whole movie goes: nobody needs to hear of each clip
    // The tree is torn down explicitly in the destructor body, so it goes before any member of the
    // player is destroyed.
    m_root.reset();
}

void Player::SetCallbacks(PlayerCallbacks callbacks) {
    m_callbacks = std::move(callbacks);
    // The context keeps its own copies of these two hooks, so instance removal reaches the host
    // without going through the player; calling SetCallbacks again replaces both copies.
    m_context.removing = m_callbacks.clipRemoved;
    m_context.hasUnloadMethod = m_callbacks.hasUnloadMethod;
}

void Player::SetFontProvider(std::shared_ptr<backend::FontProvider> fonts) {
    m_fonts = std::move(fonts);
    // The context holds only the raw pointer; the shared_ptr member keeps the provider alive for
    // as long as the context uses it.
    m_context.fonts = m_fonts.get();
}

void Player::Load(std::span<const uint8_t> bytes) {
    BeginLoad();
    AppendBytes(bytes);
    FinishLoad();
}

void Player::BeginLoad() {
    // Starting a load first discards whatever movie is playing, so a player holds one movie at a
    // time.
    Unload();
    m_loader = std::make_unique<MovieLoader>();
}

void Player::AppendBytes(std::span<const uint8_t> bytes) {
    // Appending without BeginLoad starts a fresh load implicitly; StartIfReady runs after every
    // chunk, so frames can play before the rest of the file arrives.
    if (!m_loader) BeginLoad();
    m_loader->Append(bytes);
    StartIfReady();
}

void Player::FinishLoad() {
    // FinishLoad with no load in progress does nothing.
    if (!m_loader) return;
    m_loader->Finish();
    StartIfReady();
}

void Player::Unload() {
    // The root goes first while the context's removal hook is still set, so the host hears of each
    // clip; the destructor clears that hook instead.
    m_root.reset();
    m_context.pendingRemoval.clear();
    m_mixer.StopAll();
    m_mixer.ForgetOwner(audio::kGlobalOwner);
    m_loader.reset();
    m_context.queue.clear();
    m_context.constructs.clear();
    m_context.initsRun.clear();
    m_context.tick = 0;
    m_context.nextInstanceName = 1;
    m_context.changed = true;
    m_hover = m_pressed = 0;
    m_clockMs = 0;
    m_timeMs = 0;
    m_keysDown.reset();
    // Only the background remains, so the next Render repaints the whole surface.
    m_fullRedraw = true;
}

void Player::StartIfReady() {
    // Until the header has been parsed there is no definition to play; this is the usual case for
    // the first appended chunks.
    if (!m_loader || !m_loader->HeaderReady()) return;
    m_context.definition = &m_loader->Definition();
    // Stays true until the loader reports the whole file; StepFrame refreshes it on each tick.
    m_context.rootLoading = !m_loader->Complete();
    // This is the inverse of the interval, so a header rate of 0 gives the 12 fps fallback here
    // too.
    m_context.frameRate = 1000.0 / FrameIntervalMs();
    // The root is built once per load; later calls reuse it and only refresh the context fields
    // above.
    if (!m_root) {
        m_root = std::make_unique<DisplayObject>(m_context, nullptr, 0, 0, 0, nullptr);
        m_root->clip = std::make_unique<MovieClip>(m_context, *m_root, m_context.definition->root, true);
        m_fullRedraw = true;  // the background colour may have arrived
    }
    // CurrentFrame stays 0 until the first frame has been entered, so this runs on the first call
    // that finds at least one frame loaded, and that frame's scripts run at once instead of
    // waiting for Advance.
    if (m_root->clip->CurrentFrame() == 0 && m_root->clip->FramesLoaded() > 0) {
        m_root->clip->EnsureStarted();
        RunQueuedActions();
    }
}

bool Player::HasMovie() const { return m_root != nullptr; }

// Failure means the loader finished without ever reading a header; while bytes are still arriving
// this stays false.
bool Player::LoadFailed() const { return m_loader && m_loader->Complete() && !m_loader->HeaderReady(); }

const MovieDefinition* Player::Definition() const { return m_root ? m_context.definition : nullptr; }

int Player::PercentLoaded() const { return m_loader ? m_loader->PercentLoaded() : 0; }

uint32_t Player::TotalFrames() const {
    return m_loader && m_loader->HeaderReady() ? m_loader->Definition().header.frameCount : 0;
}

uint32_t Player::FramesLoaded() const { return m_loader ? m_loader->FramesLoaded() : 0; }

uint32_t Player::CurrentFrame() const { return m_root ? m_root->clip->CurrentFrame() : 0; }

bool Player::IsPlaying() const { return m_root && m_root->clip->IsPlaying(); }

MovieClip* Player::Root() { return m_root ? m_root->clip.get() : nullptr; }

DisplayObject* Player::FindInstance(uint64_t serial) {
    auto it = m_context.live.find(serial);
    return it == m_context.live.end() ? nullptr : it->second;
}

void Player::Play() {
    if (m_root) m_root->clip->Play();
}

void Player::Stop() {
    if (m_root) m_root->clip->Stop();
}

void Player::Rewind() {
    if (!m_root) return;
    // Passing false leaves the movie stopped on frame 1.
    m_root->clip->GotoFrame(1, false);
    RunQueuedActions();
}

void Player::GotoFrame(uint32_t frame) {
    if (!m_root) return;
    // Frame 0 becomes 1, and anything above 65535 becomes 65535 before the narrowing cast, so a
    // large number cannot wrap to a low frame; the current play state is kept.
    m_root->clip->GotoFrame(static_cast<uint16_t>(std::clamp<uint32_t>(frame, 1, 0xFFFF)), IsPlaying());
    RunQueuedActions();
}

bool Player::GotoLabel(std::string_view label) {
    // Actions are drained only when the label was found; with no movie or an unknown label nothing
    // runs.
    if (!m_root || !m_root->clip->GotoLabel(label, IsPlaying())) return false;
    RunQueuedActions();
    return true;
}

void Player::Zoom(int percent) {
    // Magnification is divided by percent/100: starting from 1, Zoom(50) gives 2 and then
    // Zoom(200) gives 1 again. The result is clamped to 1/64..64, and a negative percent leaves
    // the zoom unchanged but still forces a full redraw.
    if (percent == 0) m_zoom = 1;
    else if (percent > 0) m_zoom = std::clamp(m_zoom * 100.0 / percent, 1.0 / 64, 64.0);
    m_fullRedraw = true;
}

void Player::SetScaleMode(ScaleMode mode) {
    m_scaleMode = mode;
    m_fullRedraw = true;
}

void Player::SetViewportSize(int width, int height) {
    // Unlike the other view setters this forces no redraw, because Render compares the surface
    // size itself.
    m_viewportWidth = width;
    m_viewportHeight = height;
}

void Player::SetAlignMode(AlignMode mode) {
    m_alignMode = mode;
    m_fullRedraw = true;
}

void Player::SetBackgroundOverride(Rgba color) {
    m_hasBackgroundOverride = true;
    m_backgroundOverride = color;
    m_fullRedraw = true;
}

void Player::ResetBackground() {
    m_hasBackgroundOverride = false;
    m_fullRedraw = true;
}

void Player::SetQuality(raster::Quality quality) {
    // Only an actual change of quality forces a full repaint.
    if (quality != m_quality) m_fullRedraw = true;
    m_quality = quality;
}

double Player::FrameIntervalMs() const {
    float rate = m_loader && m_loader->HeaderReady() ? m_loader->Definition().header.frameRate : 0;
    // With no header, or with a rate that is not positive, the fallback is 12 fps, which is 1000 /
    // 12 ≈ 83.3 ms per frame.
    return 1000.0 / (rate > 0 ? rate : 12.0f);
}

void Player::SetMp3Decoder(std::unique_ptr<audio::Mp3Decoder> decoder) {
    m_mp3 = std::move(decoder);
    m_context.mp3 = m_mp3.get();
}

bool Player::HasSound() const { return m_root && m_context.definition->hasSound; }

// The loop ends only because StopStream takes each soundtrack out of the streams map; the mixer's
// remaining voices are stopped after that.
void Player::StopSounds() {
    while (!m_context.streams.empty()) m_context.streams.begin()->second->StopStream();
    m_mixer.StopAll();
}

std::optional<int> Player::FramesDueBySound() const {
    // Without an audio clock, or with no streaming soundtrack, the caller falls back to wall-clock
    // timing.
    if (!m_audioClock || m_context.streams.empty()) return std::nullopt;
    // The oldest soundtrack (the root's first) paces the movie, as in Flash.
    const auto& [serial, clip] = *m_context.streams.begin();
    // Dividing by kOutputRate below means this count is measured at the mixer's output rate.
    const uint64_t played = m_audioClock->StreamPlayed(serial);
    // A soundtrack played to its end (or starved) no longer says anything: the wall clock does.
    if (played >= clip->StreamQueued()) return std::nullopt;
    // played / kOutputRate is seconds of sound, and multiplying by the frame rate turns that into
    // frames: one second played at 12 fps is 12 frames. A soundtrack started on frame 1, with the
    // clip now on frame 10, then makes 1 + 12 − 10 = 3 frames due.
    const auto soundFrame = static_cast<int64_t>(static_cast<double>(played) * m_context.frameRate /
                                                 audio::Mixer::kOutputRate);
    // Clamped at zero: when the picture is ahead of the sound, no frame is due and the picture
    // waits.
    return static_cast<int>(std::max<int64_t>(0, clip->StreamStartFrame() + soundFrame - clip->CurrentFrame()));
}

void Player::Advance(double elapsedMs) {
    // Zero or negative elapsed time, or no movie, leaves both clocks untouched.
    if (!m_root || elapsedMs <= 0) return;
    m_timeMs += elapsedMs;
    if (const auto due = FramesDueBySound()) {
        // The wall-clock remainder is dropped while sound sets the pace, so switching back to the
        // clock later does not release stale saved-up time.
        m_clockMs = 0;
        // Even a large lead of the sound runs at most 10 frames per call; the rest stay due and
        // are run on later calls.
        for (int i = 0; i < std::min(*due, kMaxFramesPerAdvance); ++i) StepFrame();
        if (m_callbacks.ticked) m_callbacks.ticked();
        return;
    }
    m_clockMs += elapsedMs;
    const double interval = FrameIntervalMs();
    int frames = 0;
    // Each pass spends one interval: at 12 fps, 200 ms runs 2 frames and keeps about 33.3 ms for
    // the next call.
    while (m_clockMs >= interval && frames < kMaxFramesPerAdvance) {
        m_clockMs -= interval;
        StepFrame();
        ++frames;
    }
    // Reaching the cap throws away the whole intervals still owed and keeps only the fraction of
    // one.
    if (frames == kMaxFramesPerAdvance) m_clockMs = std::fmod(m_clockMs, interval);
    if (m_callbacks.ticked) m_callbacks.ticked();
}

void Player::RunFrame() {
    if (!m_root) return;
    // Movie time grows by exactly one interval whatever real time passed, and m_clockMs is left
    // alone.
    m_timeMs += FrameIntervalMs();
    StepFrame();
    if (m_callbacks.ticked) m_callbacks.ticked();
}

void Player::StepFrame() {
    // Removals requested in the previous tick complete first, after their unload handlers had that
    // tick to run.
    DropRemoved();
    ++m_context.tick;
    m_context.rootLoading = !m_loader->Complete();
    // Flash keeps one execution list of every timeline, newest first: each clip in turn
    // raises its enterFrame and steps its frame, queueing both. Clips made during the
    // pass have run their first frame already and wait for the next tick.
    std::vector<uint64_t> order;
    // Serials are copied out first because advancing a clip can create or destroy instances and so
    // change the live map.
    for (const auto& [serial, object] : m_context.live)
        if (object->clip && !object->retired) order.push_back(serial);
    // The highest serial goes first, which gives the newest-first order described above.
    std::sort(order.begin(), order.end(), std::greater<>());
    for (uint64_t serial : order) {
        // Each serial is looked up again, because an earlier clip's frame may have removed or
        // retired this one.
        DisplayObject* object = FindInstance(serial);
        if (object && object->clip && !object->retired) object->clip->Advance();
    }
    RunQueuedActions();
}

void Player::DropRemoved() {
    std::vector<uint64_t> removed;
    // Swapping empties the pending list before any parent drops children, so removals requested
    // during this loop wait for the next tick.
    removed.swap(m_context.pendingRemoval);
    for (uint64_t serial : removed) {
        DisplayObject* object = FindInstance(serial);
        // The parent's display list does the dropping, by depth; an instance already gone, or one
        // without a parent, is skipped.
        if (object && object->parent) object->parent->DropRemoved(object->depth);
    }
}

void Player::RunQueuedActions() {
    if (m_draining) return;  // actions raised by actions join the running drain
    m_draining = true;
    // Indexing instead of iterators lets the callback append to the queue, and those new entries
    // are reached in this same loop.
    for (size_t i = 0; i < m_context.queue.size() && i < kMaxActionsPerDrain; ++i) {
        // The request is copied because a push_back made during the callback may reallocate the
        // vector.
        ActionRequest request = m_context.queue[i];
        auto target = m_context.live.find(request.target);
        // Targets that are no longer live are skipped. Retired targets are skipped too, except for
        // their unload event, so an instance being removed still gets its unload handler.
        if (target == m_context.live.end() || (target->second->retired && request.event != swf::kClipUnload)) continue;
        // While the callback runs, runNext holds the index after the running entry; it is set back
        // to kNotRunning when the drain ends.
        m_context.runNext = i + 1;
        if (m_callbacks.runActions) m_callbacks.runActions(request);
    }
    // Entries that ran, were skipped or lay past the cap are all cleared together.
    m_context.queue.clear();
    m_context.runNext = kNotRunning;
    m_draining = false;
    // The focus goes with an instance the timeline took away.
    const DisplayObject* focused = FindInstance(m_focus);
    // Focus held by a removed or retired instance is cleared through SetFocus instead of a plain
    // assignment, so the usual focus-change handling runs.
    if (m_focus && (!focused || focused->retired)) SetFocus(0);
    if (m_callbacks.actionsRan) m_callbacks.actionsRan();
}

void Player::QueueClipEvent(uint32_t event, uint8_t keyCode) {
    if (!m_root) return;
    const uint8_t version = m_context.definition->header.version;
    // The root gets only the method request. A key press calls no method on any clip; it reaches
    // only handlers whose key code matches.
    if (event != swf::kClipKeyPress)
        m_context.queue.push_back({m_root->serial, {}, version, ActionSource::ClipMethod, event});
    ForEachInstance(m_root->clip->Children(), [&](DisplayObject& object) {
        // Each instance queues one request per handler whose event mask includes this event bit.
        for (const auto& action : object.clipActions) {
            if (!(action.events & event)) continue;
            if (event == swf::kClipKeyPress && action.keyCode != keyCode) continue;
            m_context.queue.push_back({object.serial, action.actions, version, ActionSource::ClipEvent, event});
        }
        // A clip's event method runs after its onClipEvent handler.
        if (object.clip && event != swf::kClipKeyPress)
            m_context.queue.push_back({object.serial, {}, version, ActionSource::ClipMethod, event});
    });
}

void Player::RaiseGetUrl(std::string_view url, std::string_view target) {
    constexpr std::string_view kPrefix = "fscommand:";
    // The prefix is lowercase and each URL character is lowercased before the comparison. So
    // "FSCommand:quit" matches, "quit" becomes the command, and the target is passed as its
    // argument.
    bool fs = url.size() >= kPrefix.size() &&
              std::equal(kPrefix.begin(), kPrefix.end(), url.begin(), [](char a, char b) {
                  return a == std::tolower(static_cast<unsigned char>(b));
              });
    if (fs) {
        if (m_callbacks.fsCommand) m_callbacks.fsCommand(url.substr(kPrefix.size()), target);
    } else if (m_callbacks.getUrl) {
        m_callbacks.getUrl(url, target);
    }
}

void Player::RaiseTrace(std::string_view text) {
    if (m_callbacks.trace) m_callbacks.trace(text);
}

Matrix Player::StageToPixels(int width, int height) const {
    RectTwips stage = m_loader && m_loader->HeaderReady() ? m_loader->Definition().header.frameSize
                                                          : RectTwips{0, 11000, 0, 8000};
    // Dividing by 20 turns twips into pixels; a player without a header assumes an 11000 by 8000
    // twip stage (550 by 400 px), and max with 1 keeps an empty frame size from giving a zero
    // divisor.
    double stageW = std::max(1, stage.xMax - stage.xMin) / 20.0;
    double stageH = std::max(1, stage.yMax - stage.yMin) / 20.0;
    // ShowAll fits the whole stage: a 200x150 stage in a 400x150 viewport gives min(2, 1) = 1;
    // NoScale always uses 1.
    double scale = m_scaleMode == ScaleMode::ShowAll ? std::min(width / stageW, height / stageH) : 1.0;
    double ox = 0, oy = 0;
    // Centring splits the unused space evenly, so that 400x150 case gets ox = (400 − 200) / 2 =
    // 100; TopLeft keeps both offsets 0.
    if (m_alignMode == AlignMode::Center) {
        ox = (width - stageW * scale) / 2;
        oy = (height - stageH * scale) / 2;
    }
    // Zoom magnifies around the middle of the viewport.
    double k = m_zoom * scale / 20.0;
    // The offset is scaled around the viewport centre: at zoom 2 on a 200x150 viewport, tx = 2 ×
    // (0 − 100) + 100 = −100, so stage x 0 lands 100 px left of the edge.
    double tx = m_zoom * (ox - scale * stage.xMin / 20.0 - width / 2.0) + width / 2.0;
    double ty = m_zoom * (oy - scale * stage.yMin / 20.0 - height / 2.0) + height / 2.0;
    return {k, 0, 0, k, tx, ty};
}

raster::BitmapLookup Player::Bitmaps() const {
    const MovieDefinition* def = Definition();
    // The lambda holds the definition pointer, so the lookup is usable only while that definition
    // stays loaded; with no movie, every lookup yields null.
    return [def](uint16_t id) -> const Bitmap* {
        const Character* c = def ? def->Find(id) : nullptr;
        return c ? c->AsBitmap() : nullptr;
    };
}

void Player::DrawInstance(DisplayObject& object, raster::Surface& surface, const Matrix& toPixels,
                          const ColorTransform& cx) {
    DrawList draw;
    BuildContentDrawList(object, toPixels, cx, draw);
    // Always high quality, whatever SetQuality chose for the stage.
    raster::Renderer renderer(surface, raster::Quality::High, Bitmaps());
    Execute(renderer, draw);
}

raster::PixelRect Player::Render(raster::Surface& surface) {
    const int w = surface.Width(), h = surface.Height();
    const raster::PixelRect whole = {0, 0, w, h};
    // The view setters raise m_fullRedraw, and a surface of a new size also repaints everything.
    bool full = m_fullRedraw || w != m_lastWidth || h != m_lastHeight;
    // Returns without building a draw list when nothing changed; script-drawn bitmaps keep this
    // from skipping.
    if (!full && !m_context.changed && !m_context.showsScriptBitmaps) return {};
    DrawList draw;
    if (m_root) BuildDrawList(m_root->clip->Children(), StageToPixels(w, h), ColorTransform{}, draw);
    // Otherwise only the area where the new list differs from the previous one is repainted.
    raster::PixelRect dirty = full ? whole : ChangedArea(m_lastDraw, draw, whole);
    // The new list is stored even when the dirty area is empty, so the next call compares against
    // what is on screen.
    m_lastDraw = std::move(draw);
    m_context.changed = false;
    m_fullRedraw = false;
    m_lastWidth = w;
    m_lastHeight = h;
    // Keeps the reported viewport size at the size of the last rendered surface.
    SetViewportSize(w, h);
    if (IsEmpty(dirty)) return {};

    const MovieDefinition* def = Definition();
    // The override takes precedence over the movie's own background; with neither, the background
    // is white.
    Rgba background = m_hasBackgroundOverride ? m_backgroundOverride
                      : def && def->hasBackground ? def->background : Rgba{255, 255, 255, 255};
    raster::Renderer renderer(surface, m_quality, Bitmaps());
    // Clipping to the dirty area before Clear keeps every pixel outside it from the previous call.
    renderer.SetClip(dirty);
    renderer.Clear(background);
    Execute(renderer, m_lastDraw);
    return dirty;
}

}  // namespace velmora::movie
