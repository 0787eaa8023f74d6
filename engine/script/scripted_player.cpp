/*
 * Ties a movie::Player to an avm1::Vm made only when a script first needs one. SetCallbacks swaps
 * in hooks that send the player's action requests, ticks and clip removals here, and Environment
 * answers the VM's host calls from the player and the owner's callbacks. Data deliveries and
 * file-dialog answers are queued: Ticked hands deliveries to the VM, and ActionsRan hands over
 * dialog answers once the current scripts end. Removing the root the VM was made for destroys the
 * VM and the code cache, so the next movie starts with fresh globals.
 */
#include "engine/script/scripted_player.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>

#include "common/text.h"
#include "engine/avm1/events.h"
#include "engine/movie/movie_clip.h"

namespace velmora::script {

namespace {

// Collect once the heap has doubled since the last collection, and not for tiny heaps.
constexpr size_t kMinHeapToCollect = 4096;

}  // namespace

std::string SystemCodePageCodec::AnsiToUtf8(std::string_view bytes) const { return velmora::AnsiToUtf8(bytes); }

std::string SystemCodePageCodec::Utf8ToAnsi(std::string_view utf8) const { return velmora::Utf8ToAnsi(utf8); }

// Goes through the player rather than straight to the owner's trace callback.
void ScriptedPlayer::Environment::Trace(std::string_view line) { m_owner.m_player.RaiseTrace(line); }

void ScriptedPlayer::Environment::FsCommand(std::string_view command, std::string_view args) {
    // Calls the owner's handler directly; an unset handler drops the command.
    if (m_owner.m_owner.fsCommand) m_owner.m_owner.fsCommand(command, args);
}

// The request method is ignored, so every getURL reaches the player the same way.
void ScriptedPlayer::Environment::GetUrl(std::string_view url, std::string_view target, int) {
    m_owner.m_player.RaiseGetUrl(url, target);
}

void ScriptedPlayer::Environment::ToggleQuality() {
    movie::Player& p = m_owner.m_player;
    // Flips High to Low; any other current quality becomes High.
    p.SetQuality(p.Quality() == raster::Quality::High ? raster::Quality::Low : raster::Quality::High);
}

bool ScriptedPlayer::Environment::IsKeyDown(int keyCode) {
    // A negative code or one of 256 and above reads as not pressed instead of being narrowed to a
    // byte.
    return keyCode >= 0 && keyCode < 256 && m_owner.m_player.IsKeyDown(static_cast<uint8_t>(keyCode));
}

int ScriptedPlayer::Environment::LastKeyAscii() {
    // Virtual-key codes of letters and digits are their upper-case ASCII codes.
    int key = m_owner.m_player.LastKey();
    // Punctuation and control keys give 0; only letters, digits and space pass through.
    return std::isalnum(key) || key == ' ' ? key : 0;
}

double ScriptedPlayer::Environment::UtcMilliseconds() {
    const auto& calendar = m_owner.m_calendar;
    // With a fixed calendar the clock is floored and added to the start: start 1000 with the clock
    // at 100.7 ms reads 1100.
    return calendar ? calendar->startUtcMs + std::floor(m_owner.m_player.ClockMs()) : Host::UtcMilliseconds();
}

double ScriptedPlayer::Environment::LocalOffsetMs(double utcMs) {
    const auto& calendar = m_owner.m_calendar;
    // The offset ignores utcMs, so it is the same all year: -150 minutes gives -9,000,000 ms.
    return calendar ? calendar->offsetMinutes * 60000.0 : Host::LocalOffsetMs(utcMs);
}

double ScriptedPlayer::Environment::StageWidth() {
    const movie::Player& p = m_owner.m_player;
    // Under noScale with a known window the stage is the window; otherwise it is the frame size in
    // twips over 20, so 0..2000 twips reads as 100 px, and 0 when no movie is loaded.
    if (p.GetScaleMode() == movie::ScaleMode::NoScale && p.ViewportWidth() > 0) return p.ViewportWidth();
    const movie::MovieDefinition* d = p.Definition();
    return d ? (d->header.frameSize.xMax - d->header.frameSize.xMin) / 20.0 : 0;
}

double ScriptedPlayer::Environment::StageHeight() {
    const movie::Player& p = m_owner.m_player;
    if (p.GetScaleMode() == movie::ScaleMode::NoScale && p.ViewportHeight() > 0) return p.ViewportHeight();
    const movie::MovieDefinition* d = p.Definition();
    return d ? (d->header.frameSize.yMax - d->header.frameSize.yMin) / 20.0 : 0;
}

void ScriptedPlayer::Environment::SetNoScale(bool noScale) {
    m_owner.m_player.SetScaleMode(noScale ? movie::ScaleMode::NoScale : movie::ScaleMode::ShowAll);
    // Checked right away, so the script that changes the mode hears onResize before its next
    // action.
    m_owner.CheckStageResize();
}

void ScriptedPlayer::CheckStageResize() {
    const double width = m_environment.StageWidth(), height = m_environment.StageHeight();
    // The baseline is set in StartVm, so no onResize fires until the size actually differs from
    // what scripts saw.
    if (width == m_stageWidth && height == m_stageHeight) return;
    m_stageWidth = width;
    m_stageHeight = height;
    const avm1::Value name = avm1::Value::String("onResize");
    // The single argument is the event name, which Stage.broadcastMessage calls on each listener.
    m_vm->CallMethod(m_vm->Get(m_vm->Global(), "Stage"), "broadcastMessage", std::span<const avm1::Value>(&name, 1));
}

uint32_t ScriptedPlayer::Environment::RequestData(const avm1::DataRequest& request) {
    // Data requests and file dialogs share one counter; pre-incrementing makes the first id 1.
    uint32_t id = ++m_owner.m_lastRequest;
    if (m_owner.m_dataLoader) {
        m_owner.m_dataLoader(id, request);
    } else {
        // Without a loader the failure is only queued, so the script learns of it at the next tick
        // and not inside load().
        m_owner.DeliverData(id, false, {});
    }
    return id;
}

uint32_t ScriptedPlayer::Environment::ShowFileDialog(const avm1::FileDialogRequest& request) {
    uint32_t id = ++m_owner.m_lastRequest;
    if (m_owner.m_fileDialogShower) {
        m_owner.m_fileDialogShower(id, request);
    } else {
        // Without a shower the dialog is cancelled through the same queue, so the script still
        // hears it after its actions end.
        m_owner.AnswerFileDialog(id, std::nullopt);
    }
    return id;
}

void ScriptedPlayer::AnswerFileDialog(uint32_t dialog, std::optional<std::vector<avm1::ChosenFile>> files) {
    m_dialogAnswers.emplace_back(dialog, std::move(files));
}

// A dialog closes after the scripts that opened it, before the next frame.
void ScriptedPlayer::ActionsRan() {
    if (!m_vm) return;
    m_vm->ActionRunEnded();
    // While stopped, answers stay queued instead of being handed to scripts.
    if (m_stopped) return;
    auto answers = std::move(m_dialogAnswers);
    // A script answering a dialog during FileDialogClosed adds to the fresh queue, which waits for
    // the next ActionsRan.
    m_dialogAnswers.clear();
    for (auto& [dialog, files] : answers) m_vm->FileDialogClosed(dialog, std::move(files));
}

void ScriptedPlayer::DeliverData(uint32_t request, bool ok, std::string bytes) {
    m_deliveries.push_back({request, ok, std::move(bytes)});
}

void ScriptedPlayer::SetViewportSize(int width, int height) {
    m_player.SetViewportSize(width, height);
    // Only a running VM is told, and at once, so a noScale movie lays itself out before the next
    // picture.
    if (m_vm && !m_stopped) CheckStageResize();
}

// Installing the hooks here means scripts run even if the owner never calls SetCallbacks.
ScriptedPlayer::ScriptedPlayer() { SetCallbacks({}); }

ScriptedPlayer::~ScriptedPlayer() = default;

void ScriptedPlayer::SetCallbacks(movie::PlayerCallbacks callbacks) {
    // The owner's copy is kept first, because its runActions, clipRemoved, ticked and actionsRan
    // hooks are overwritten below and never called.
    m_owner = callbacks;
    callbacks.runActions = [this](const movie::ActionRequest& request) { RunActions(request); };
    callbacks.clipRemoved = [this](uint64_t serial) { ClipRemoved(serial); };
    // Without a VM no clip has an onUnload method, so removals need not wait.
    callbacks.hasUnloadMethod = [this](uint64_t serial) { return m_vm && m_vm->HasClipMethod(serial, "onUnload"); };
    callbacks.ticked = [this] { Ticked(); };
    callbacks.actionsRan = [this] { ActionsRan(); };
    callbacks.textChanged = [this](uint64_t serial) {
        if (m_vm && !m_stopped) m_bridge.FieldEdited(serial);
        // Text and focus changes reach the VM first, then the owner's own handler.
        if (m_owner.textChanged) m_owner.textChanged(serial);
    };
    callbacks.focusChanged = [this](uint64_t oldFocus, uint64_t newFocus) {
        if (m_vm && !m_stopped) m_vm->FocusChanged(oldFocus, newFocus);
        if (m_owner.focusChanged) m_owner.focusChanged(oldFocus, newFocus);
    };
    m_player.SetCallbacks(std::move(callbacks));
}

void ScriptedPlayer::StartVm() {
    const movie::MovieDefinition* def = m_player.Definition();
    // Needs a loaded definition; RunActions reaches here only after checking that a root exists.
    m_vm = std::make_unique<avm1::Vm>(m_environment, &m_bridge, def->header.version);
    m_vm->SetTextCodec(&m_codec);
    m_vm->SetSoundHost(&m_sounds);
    if (def->scriptLimits) m_vm->SetScriptLimits(def->scriptLimits->maxRecursion, def->scriptLimits->timeoutSeconds);
    m_bridge.SetVm(m_vm.get());
    // ClipRemoved compares serials with this to tell the whole movie going from one clip going.
    m_vmRoot = m_player.Root()->Owner().serial;
    // A zero baseline means the first collection happens once the heap reaches 4096.
    m_heapAfterCollect = 0;
    m_stopped = false;
    // Setting the baseline here stops a new VM from hearing onResize for the size it starts at.
    m_stageWidth = m_environment.StageWidth();
    m_stageHeight = m_environment.StageHeight();
}

void ScriptedPlayer::RunActions(const movie::ActionRequest& request) {
    if (!m_player.Root()) return;
    // Event methods and registered classes need scripts, so a movie without scripts never
    // makes a VM.
    const bool scriptsOnly =
        request.source == movie::ActionSource::ClipMethod ||
        (request.source == movie::ActionSource::Constructor && ConstructHandlers(request.target).empty());
    // Construct requests with no handlers and clip methods need scripts already running, so they
    // return before a VM is made.
    if (scriptsOnly && !m_vm) return;
    if (!m_vm) StartVm();
    if (m_stopped) return;
    if (request.source == movie::ActionSource::Constructor) {
        Construct(request.target);
        return;
    }
    if (request.source != movie::ActionSource::ClipMethod) {
        // Fields placed since the last frame bring their variables before scripts look.
        if (request.source == movie::ActionSource::Frame) m_bridge.SyncTextFields();
        m_vm->RunActions(CodeFor(request), request.target);
        return;
    }
    if (!m_vm->HasClipObject(request.target) || !request.event) return;
    // The event is a bit mask and its lowest set bit picks the ClipEvent: 0b100 gives event 2. A
    // zero mask already returned above.
    const auto event = static_cast<avm1::ClipEvent>(std::countr_zero(request.event));
    std::string_view method = avm1::ClipEventMethod(event);
    // An event with no method name calls nothing.
    if (!method.empty()) m_vm->CallClipMethod(request.target, method);
}

std::vector<movie::ActionRequest> ScriptedPlayer::ConstructHandlers(uint64_t serial) {
    std::vector<movie::ActionRequest> handlers;
    const movie::DisplayObject* object = m_player.FindInstance(serial);
    if (!object) return handlers;
    const uint8_t version = static_cast<uint8_t>(m_player.Definition()->header.version);
    for (const auto& action : object->clipActions)
        if (action.events & swf::kClipConstruct)
            handlers.push_back(
                {serial, action.actions, version, movie::ActionSource::ClipEvent, swf::kClipConstruct});
    return handlers;
}

avm1::FunctionObject* ScriptedPlayer::RegisteredClass(uint64_t serial) {
    const movie::DisplayObject* object = m_player.FindInstance(serial);
    if (!object || !object->character) return nullptr;
    // The first export naming this character with a registered class wins; a clip with no
    // character has none.
    for (const auto& [name, id] : m_player.Definition()->exports)
        if (id == object->characterId)
            if (avm1::FunctionObject* ctor = m_vm->RegisteredClass(name)) return ctor;
    return nullptr;
}

void ScriptedPlayer::Construct(uint64_t serial) {
    // The class's prototype first, so the construct handlers already see its members;
    // the constructor last, seeing what the handlers set.
    avm1::FunctionObject* ctor = RegisteredClass(serial);
    // Linking first lets the construct handlers see the class's prototype members.
    if (ctor) m_vm->LinkClipToClass(serial, ctor);
    for (const movie::ActionRequest& handler : ConstructHandlers(serial)) {
        // A handler may remove the clip, so each step checks that it still exists.
        if (!m_player.FindInstance(serial)) return;
        m_vm->RunActions(CodeFor(handler), serial);
    }
    // The constructor runs last and only for a clip that survived its handlers.
    if (ctor && m_player.FindInstance(serial)) m_vm->ConstructClip(serial, ctor);
}

std::shared_ptr<const avm1::CodeBlock> ScriptedPlayer::CodeFor(const movie::ActionRequest& request) {
    // Action bytes live in the movie's definition as long as the VM does: copy each block
    // once. The comparison guards against a block moved while the movie was still loading.
    auto& code = m_code[request.bytes.data()];
    // The map is keyed by address, so a block at the same address with different bytes is copied
    // again and replaces the stale one.
    if (!code || !std::equal(code->bytes.begin(), code->bytes.end(), request.bytes.begin(), request.bytes.end())) {
        auto block = std::make_shared<avm1::CodeBlock>();
        block->bytes.assign(request.bytes.begin(), request.bytes.end());
        block->swfVersion = request.swfVersion;
        code = std::move(block);
    }
    return code;
}

void ScriptedPlayer::ClipRemoved(uint64_t serial) {
    if (!m_vm) return;
    if (serial == m_vmRoot) {
        // The movie is going: its scripts and their objects go with it.
        m_bridge.SetVm(nullptr);
        m_vm.reset();
        // The cache is keyed by addresses in the departing movie, so it goes too.
        m_code.clear();
        return;
    }
    m_vm->ClipRemoved(serial);
}

void ScriptedPlayer::Ticked() {
    if (!m_vm || m_stopped) return;
    // Answers to transfers first; one that arrives for an earlier movie finds no asker.
    std::vector<Delivery> deliveries = std::move(m_deliveries);
    // Data delivered from inside DataArrived lands in the emptied queue and waits for the next
    // tick.
    m_deliveries.clear();
    for (Delivery& d : deliveries) m_vm->DataArrived(d.request, d.ok, d.bytes);
    CheckStageResize();
    m_vm->RunIntervals();
    m_bridge.SyncTextFields();
    m_vm->RunSoundEvents();
    size_t heap = m_vm->HeapSize();
    // Collects only at 4096 or more, and once the heap has doubled since the last collection:
    // after one leaving 3000, the next waits for 6000.
    if (heap >= kMinHeapToCollect && heap >= 2 * m_heapAfterCollect) {
        m_vm->Collect();
        m_heapAfterCollect = m_vm->HeapSize();
    }
}

}  // namespace velmora::script
