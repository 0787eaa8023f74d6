// A movie player with its script machine: the Player, the VM and the bridge between
// them, made and destroyed as one unit by whoever plays a movie (swfrun, the corpus
// runners, the Win32 movie host). No global state: each unit has its own VM.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/avm1/text_codec.h"
#include "engine/avm1/vm.h"
#include "engine/movie/player.h"
#include "engine/script/movie_bridge.h"
#include "engine/script/sound_bridge.h"

namespace velmora::script {

// SWF 5 and earlier strings in the system's ANSI code page (GBK for our users).
class SystemCodePageCodec : public avm1::TextCodec {
public:
    std::string AnsiToUtf8(std::string_view bytes) const override;
    std::string Utf8ToAnsi(std::string_view utf8) const override;
};

class ScriptedPlayer {
public:
    ScriptedPlayer();
    ~ScriptedPlayer();
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    // Load, play, render and input go straight to the player; never give it callbacks
    // of its own (SetCallbacks here), or the scripts lose their hooks.
    movie::Player& GetPlayer() { return m_player; }
    // The owner's trace, FSCommand and getURL handlers; the script hooks are added here.
    void SetCallbacks(movie::PlayerCallbacks callbacks);
    // No more scripts run (after fscommand("quit"), say) until the next movie.
    void StopScripts() { m_stopped = true; }
    // The VM of the current movie; nullptr until its first script ran.
    avm1::Vm* GetVm() { return m_vm.get(); }
    // Fetches what scripts load (XML, LoadVars): the owner starts the transfer and answers
    // through DeliverData, at once or later. Without a loader every request fails.
    using DataLoader = std::function<void(uint32_t request, const avm1::DataRequest& what)>;
    void SetDataLoader(DataLoader loader) { m_dataLoader = std::move(loader); }
    // Call on the player's thread. Queued: scripts see it at the next tick, never inside
    // the script that asked.
    void DeliverData(uint32_t request, bool ok, std::string bytes);
    // Shows the file dialogs scripts open (FileReference.browse): the owner answers
    // through AnswerFileDialog, at once or later. Without one every dialog is cancelled.
    using FileDialogShower = std::function<void(uint32_t dialog, const avm1::FileDialogRequest& what)>;
    void SetFileDialogShower(FileDialogShower shower) { m_fileDialogShower = std::move(shower); }
    // Queued like DeliverData; scripts hear it once the scripts running now are done.
    void AnswerFileDialog(uint32_t dialog, std::optional<std::vector<avm1::ChosenFile>> files);
    // Fixes the calendar scripts see (Date), so a movie prints the same dates on any
    // machine: it reads `startUtcMs` when the movie's clock reads 0 and moves on with
    // it, and local time is `offsetMinutes` ahead of UTC all year. Unset: the system's.
    struct FixedCalendar {
        double startUtcMs = 0;
        int offsetMinutes = 0;
    };
    void SetFixedCalendar(std::optional<FixedCalendar> calendar) { m_calendar = calendar; }
    // The host's window has a new size (pixels). A noScale movie's scripts hear
    // Stage.onResize at once, so the next picture already has their new layout.
    void SetViewportSize(int width, int height);

private:
    class Environment : public avm1::Host {
    public:
        explicit Environment(ScriptedPlayer& owner) : m_owner(owner) {}
        void Trace(std::string_view line) override;
        void FsCommand(std::string_view command, std::string_view args) override;
        void GetUrl(std::string_view url, std::string_view target, int method) override;
        double Milliseconds() override { return m_owner.m_player.ClockMs(); }
        double UtcMilliseconds() override;
        double LocalOffsetMs(double utcMs) override;
        void StopSounds() override { m_owner.m_player.StopSounds(); }
        void ToggleQuality() override;
        bool IsKeyDown(int keyCode) override;
        int LastKeyCode() override { return m_owner.m_player.LastKey(); }
        int LastKeyAscii() override;
        double StageWidth() override;
        double StageHeight() override;
        void SetNoScale(bool noScale) override;
        uint32_t RequestData(const avm1::DataRequest& request) override;
        uint32_t ShowFileDialog(const avm1::FileDialogRequest& request) override;

    private:
        ScriptedPlayer& m_owner;
    };

    void RunActions(const movie::ActionRequest& request);
    // A new timeline instance (or copy) runs its construct handlers and, for an exported
    // sprite, the class registered for its name.
    void Construct(uint64_t serial);
    std::vector<movie::ActionRequest> ConstructHandlers(uint64_t serial);
    avm1::FunctionObject* RegisteredClass(uint64_t serial);
    std::shared_ptr<const avm1::CodeBlock> CodeFor(const movie::ActionRequest& request);
    void ClipRemoved(uint64_t serial);
    void Ticked();
    void ActionsRan();
    // Stage.onResize when the stage's size differs from the one scripts last saw.
    void CheckStageResize();
    void StartVm();

    movie::Player m_player;
    movie::PlayerCallbacks m_owner;
    MovieBridge m_bridge{m_player};
    SoundBridge m_sounds{m_player};
    Environment m_environment{*this};
    SystemCodePageCodec m_codec;
    std::unique_ptr<avm1::Vm> m_vm;
    std::unordered_map<const uint8_t*, std::shared_ptr<const avm1::CodeBlock>> m_code;
    uint64_t m_vmRoot = 0;  // serial of the root the VM was made for
    size_t m_heapAfterCollect = 0;
    bool m_stopped = false;
    double m_stageWidth = 0, m_stageHeight = 0;  // as scripts last saw it
    DataLoader m_dataLoader;
    uint32_t m_lastRequest = 0;
    struct Delivery {
        uint32_t request;
        bool ok;
        std::string bytes;
    };
    std::vector<Delivery> m_deliveries;
    FileDialogShower m_fileDialogShower;
    std::optional<FixedCalendar> m_calendar;
    std::vector<std::pair<uint32_t, std::optional<std::vector<avm1::ChosenFile>>>> m_dialogAnswers;
};

}  // namespace velmora::script
