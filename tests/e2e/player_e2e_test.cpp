// VelmoraPlayer.exe started for real in an install folder of its own, driven by menu
// commands, clicks and dialog answers; its titles, labels and files read back.
#include <gtest/gtest.h>

#include <thread>

#include "player/shell/commands.h"
#include "player/shell/control_ids.h"
#include "player/shell/layout.h"
#include "player/shell/shell_rules.h"
#include "tests/e2e/support/programs.h"
#include "toolkit/handles.h"
#include "toolkit/window.h"

namespace velmora::e2e {
namespace {

using namespace std::chrono_literals;
using toolkit::Narrow;
using toolkit::Widen;

const std::string kFifty(50, ' ');
// Title of the main window while nothing plays; Start waits for a window with this title, and
// tests compare against it to tell that no movie is playing.
const std::wstring kIdle = Widen(player::IdleTitle());
// Message boxes are looked up by this title, so the missing-file question and the playback error
// are both found through Question.
const std::wstring kAppTitle = Widen(player::kApplicationTitle);

// A child window anywhere below `root` with this id or class.
HWND FindDescendant(HWND root, int id, const wchar_t* className = nullptr) {
    // Carries the search through the callback's LPARAM; found stays null when no window matches.
    struct Search {
        int id;
        const wchar_t* className;
        HWND found = nullptr;
    } search{id, className};
    // EnumChildWindows also visits children of children, which is why controls nested in panels
    // are found from the main window.
    EnumChildWindows(
        root,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[64] = {};
            // Class names that do not fit the buffer come back cut short and so never match a
            // given class.
            GetClassNameW(child, name, 63);
            // With a class name the id is ignored, which is why callers pass 0 for it; without one
            // the control id decides. Returning FALSE stops the walk at the first match in
            // enumeration order.
            if (s->className ? wcscmp(name, s->className) == 0 : GetDlgCtrlID(child) == s->id) {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Polls the condition every 50 ms until the deadline, so the default 10 s allows about 200 tries.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = 10s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    // One last check after the deadline, so a condition that turns true during the final sleep
    // still counts.
    return condition();
}

class PlayerTest : public ::testing::Test {
protected:
    // Copies the player and the files it loads into the install folder; the first copy that fails
    // aborts the test and names that file.
    void SetUp() override {
        for (const wchar_t* file : {L"VelmoraPlayer.exe", L"OstrelMnu.dll", L"demo.swf", L"UIwel.dll", L"uistar.dll"})
            ASSERT_TRUE(m_folder.AddProgram(file)) << Narrow(file);
    }
    // Full path of a file in the install folder, narrowed to the form the list files hold.
    std::string Path(const std::wstring& name) const { return Narrow(m_folder.File(name)); }
    // A missing file reads as "<missing>", so comparing it with "" or a config still fails and an
    // absent file is told apart from a zero-byte one.
    std::string Read(const std::wstring& name) const { return m_folder.Read(name).value_or("<missing>"); }
    // A list line as the player writes it.
    static std::string Line(const std::string& title, const std::string& path) { return title + "*" + path + "\r\n"; }

    // Replaces any earlier process object, so tests that start twice call Exit first; the returned
    // window is null if no idle window appears in time, which callers ASSERT on.
    HWND Start(const std::wstring& arguments = {}) {
        m_process = std::make_unique<Process>(m_folder.File(L"VelmoraPlayer.exe"), arguments);
        EXPECT_TRUE(m_process->Started());
        m_window = WaitForWindow(m_process->Id(), kIdle, 30s);
        return m_window;
    }
    // Looks up the menu row for the name and optional index, then posts its command id. Posting
    // returns before the player acts, so any check after it must wait or poll.
    void Command(std::string_view name, int index = -1) const {
        const int row = player::FindMenuRow(name, index);
        ASSERT_GE(row, 0) << name;
        PostMessageW(m_window, WM_COMMAND, static_cast<WPARAM>(player::MenuIdOf(static_cast<size_t>(row))), 0);
    }
    // The play panel's play button, pressed and released.
    void ClickPlay() const {
        // Found by class alone; the 0 id is not looked at.
        HWND panel = FindDescendant(m_window, 0, player::kPlayPanelClass);
        ASSERT_NE(panel, nullptr);
        // 380 by 345 twips, converted to pixels in the panel's client area, where the play button
        // lies.
        const LPARAM at = MAKELPARAM(toolkit::TwipsToPixelsX(380), toolkit::TwipsToPixelsY(345));
        PostMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(panel, WM_LBUTTONUP, 0, at);
    }
    std::wstring Title() const { return toolkit::WindowText(m_window); }
    std::wstring Label(int id) const { return toolkit::WindowText(FindDescendant(m_window, id)); }
    // Polls the window title for up to the default 10 s.
    bool TitleBecomes(const std::wstring& title) const {
        return WaitUntil([&] { return Title() == title; });
    }
    // The player's own message box, waited for up to 10 s.
    HWND Question() const { return WaitForMessageBox(m_process->Id(), kAppTitle, 10s); }
    // Config and list files are written while the player shuts down, so tests read them only after
    // Exit has seen the process end with code 0.
    void Exit() {
        PostMessageW(m_window, WM_CLOSE, 0, 0);
        EXPECT_EQ(m_process->WaitForExit(20s), 0u);
    }

    InstallFolder m_folder;
    std::unique_ptr<Process> m_process;
    HWND m_window = nullptr;
};

// The exact bytes of a first config: CRLF endings and the keys in this order.
constexpr char kDefaultConfig[] =
    "[CONFIG]\r\nLIST=default\r\nUI=0\r\nRightPanel=0\r\nToolBar=0\r\nScaleMode=0\r\nOnTop=0\r\nWelcome=0\r\n";

TEST_F(PlayerTest, FreshStartShowsTheDefaultsAndExitWritesThem) {
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(Label(player::kIdListName), L"播放列表");
    EXPECT_EQ(Label(player::kIdFrameLabel), L"0/0");
    EXPECT_EQ(Label(player::kIdPercentLabel), L"已加载：");
    EXPECT_FALSE(IsWindowEnabled(FindDescendant(m_window, player::kIdSlider)));
    EXPECT_FALSE(m_folder.Read(L"config.ini"));  // nothing is written at start-up
    Exit();
    EXPECT_EQ(Read(L"config.ini"), kDefaultConfig);
    EXPECT_EQ(Read(L"default.flst"), "");  // the empty list, as a zero-byte file
}

TEST_F(PlayerTest, ViewSettingsGoToConfigAndComeBack) {
    ASSERT_NE(Start(), nullptr);
    // The second row named mnuUIStyle, which turns into UI=1 in the saved config.
    Command("mnuUIStyle", 1);
    Command("mnuUIPanel");
    Command("mnuUIToolbar");
    Command("mnuSetScaleMode", 1);
    Command("mnuSetShowWelcome");
    Exit();
    const std::string changed =
        "[CONFIG]\r\nLIST=default\r\nUI=1\r\nRightPanel=1\r\nToolBar=1\r\nScaleMode=1\r\nOnTop=0\r\nWelcome=1\r\n";
    EXPECT_EQ(Read(L"config.ini"), changed);
    // Read back at the next start and written again unchanged; the panel is shown again
    // with the toolbar button and written as 0.
    ASSERT_NE(Start(), nullptr);
    Exit();
    EXPECT_EQ(Read(L"config.ini"), changed);
    ASSERT_NE(Start(), nullptr);
    Command("mnuUIPanel");
    Exit();
    EXPECT_NE(Read(L"config.ini").find("RightPanel=0\r\n"), std::string::npos);
}

TEST_F(PlayerTest, KeysAlreadyInConfigKeepTheirPlaces) {
    // Example: OnTop and UI stay the first two keys, and the six missing keys follow in the
    // default order.
    m_folder.Write(L"config.ini", "[CONFIG]\r\nOnTop=1\r\nUI=2\r\n");
    ASSERT_NE(Start(), nullptr);
    Command("mnuSetOnTop");  // read as checked, now off
    Exit();
    // "2" is style 1; keys already in the file keep their places.
    EXPECT_EQ(Read(L"config.ini"),
              "[CONFIG]\r\nOnTop=0\r\nUI=0\r\nLIST=default\r\nRightPanel=0\r\nToolBar=0\r\nScaleMode=0\r\nWelcome=0\r\n");
}

TEST_F(PlayerTest, CommandLineMoviesAreAppendedAndNothingPlays) {
    m_folder.Write(L"default.flst", Line("demo", Path(L"demo.swf")));
    m_folder.Write(L"config.ini", "[CONFIG]\r\nLIST=favorite\r\n");
    // The first path holds a space and is quoted; the second is passed bare; readme.txt is not a
    // movie and is left out of the list.
    const std::wstring a = m_folder.File(L"My Movies\\A.SWF"), b = m_folder.File(L"b.swf");
    ASSERT_NE(Start(L"\"" + a + L"\" " + b + L" readme.txt"), nullptr);
    EXPECT_EQ(Label(player::kIdListName), L"播放列表");  // the default list, whatever LIST says
    // Long enough for a movie to have started; the idle title afterwards shows that none was
    // played.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(Title(), kIdle);
    Exit();
    auto lower = [](std::string s) {
        // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative
        // values. Titles are the lowercased file stems, "My Movies\A.SWF" giving "a".
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    EXPECT_EQ(Read(L"default.flst"),
              Line("demo", Path(L"demo.swf")) + Line("a", lower(Narrow(a))) + Line("b", lower(Narrow(b))));
}

TEST_F(PlayerTest, PlayNextAndPreviousWrapAround) {
    // A second copy gives the list two playable items with different paths; FALSE lets an existing
    // file be overwritten.
    ASSERT_TRUE(CopyFileW(m_folder.File(L"demo.swf").c_str(), m_folder.File(L"second.swf").c_str(), FALSE));
    m_folder.Write(L"default.flst", Line("one", Path(L"demo.swf")) + Line("two", Path(L"second.swf")));
    ASSERT_NE(Start(), nullptr);
    ClickPlay();
    ASSERT_TRUE(TitleBecomes(Widen(player::PlayingTitle(Path(L"demo.swf"))))) << Narrow(Title());
    EXPECT_TRUE(IsWindowEnabled(FindDescendant(m_window, player::kIdSlider)));
    // The frame display runs once a second.
    EXPECT_TRUE(WaitUntil([&] { return Label(player::kIdFrameLabel).ends_with(L"/96"); })) << Narrow(Label(player::kIdFrameLabel));
    // The demo movie is read in full before this label is checked.
    EXPECT_EQ(Label(player::kIdPercentLabel), L"已加载：100%");
    Command("mnuControlPreNext", 1);
    EXPECT_TRUE(TitleBecomes(Widen(player::PlayingTitle(Path(L"second.swf")))));
    Command("mnuControlPreNext", 1);  // from the last item to item 1
    EXPECT_TRUE(TitleBecomes(Widen(player::PlayingTitle(Path(L"demo.swf")))));
    Command("mnuControlPreNext", 0);  // from item 1 to the last
    EXPECT_TRUE(TitleBecomes(Widen(player::PlayingTitle(Path(L"second.swf")))));
    // Closing resets both the title and the frame label, the latter at its next once-a-second
    // update.
    Command("mnuFileClose");
    EXPECT_TRUE(TitleBecomes(kIdle));
    EXPECT_TRUE(WaitUntil([&] { return Label(player::kIdFrameLabel) == L"0/0"; }));
    Exit();
}

// The current frame of the frame label ("12/96").
int FrameOf(const std::wstring& label) { return std::stoi(label.substr(0, label.find(L'/'))); }

TEST_F(PlayerTest, FrameStepsOnAPausedMovie) {
    m_folder.Write(L"default.flst", Line("demo", Path(L"demo.swf")));
    ASSERT_NE(Start(), nullptr);
    ClickPlay();
    ASSERT_TRUE(TitleBecomes(Widen(player::PlayingTitle(Path(L"demo.swf")))));
    // The third row named mnuControlPlay pauses.
    Command("mnuControlPlay", 2);  // pause
    // Over a second, so the frame label has refreshed at least once since the pause.
    std::this_thread::sleep_for(1300ms);
    const int paused = FrameOf(Label(player::kIdFrameLabel));
    std::this_thread::sleep_for(1100ms);
    EXPECT_EQ(FrameOf(Label(player::kIdFrameLabel)), paused);  // halted
    // Index 3 steps forward and index 2 back, so two steps on and one back leave the movie one
    // frame on: paused at 40 it shows 41.
    Command("mnuControlPreNext", 3);  // one frame on
    Command("mnuControlPreNext", 3);
    Command("mnuControlPreNext", 2);  // and one back
    EXPECT_TRUE(WaitUntil([&] { return FrameOf(Label(player::kIdFrameLabel)) == paused + 1; }, 3s))
        << Narrow(Label(player::kIdFrameLabel)) << " from " << paused;
    Exit();
}

TEST_F(PlayerTest, DeleteReleasedRemovesTheSelectedItem) {
    m_folder.Write(L"default.flst", Line("one", Path(L"one.swf")) + Line("two", Path(L"two.swf")));
    ASSERT_NE(Start(), nullptr);
    HWND list = FindDescendant(m_window, player::kIdList);
    ASSERT_NE(list, nullptr);
    // Select row 2 by a click (rows are 19 pixels), then Delete reaches the window's key handler.
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 19 + 9));
    PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(30, 19 + 9));
    PostMessageW(list, WM_KEYDOWN, VK_DELETE, 1);
    // Bits 30 and 31 mark a key being released, as Windows sets them on key-up; the removal
    // happens on the release.
    PostMessageW(list, WM_KEYUP, VK_DELETE, 1 | (1u << 30) | (1u << 31));
    std::this_thread::sleep_for(1s);
    Exit();
    // The item is removed even though one.swf and two.swf do not exist.
    EXPECT_EQ(Read(L"default.flst"), Line("one", Path(L"one.swf")));
}

TEST_F(PlayerTest, RightClickOnTheMovieOpensThePlayersMenu) {
    ASSERT_NE(Start(), nullptr);
    HWND movie = FindDescendant(m_window, 0, L"MacromediaFlashPlayerActiveX");
    ASSERT_NE(movie, nullptr);
    PostMessageW(movie, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    PostMessageW(movie, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
    auto menus = [this] {
        int count = 0;
        // "#32768" is the system class of popup menus; only visible ones owned by the player's
        // process are counted.
        for (HWND w = FindWindowW(L"#32768", nullptr); w; w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
            DWORD process = 0;
            GetWindowThreadProcessId(w, &process);
            count += IsWindowVisible(w) && process == m_process->Id() ? 1 : 0;
        }
        return count;
    };
    EXPECT_TRUE(WaitUntil([&] { return menus() == 1; }, 5s));
    // Gives the button release time to open a second menu before the count is checked again.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(menus(), 1);  // the release opens no second menu
    // WM_CANCELMODE makes the window's menu loop end, closing the open menu.
    PostMessageW(m_window, WM_CANCELMODE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return menus() == 0; }, 5s));
    Exit();
}

TEST_F(PlayerTest, SplitterNarrowWindowAndCloseMark) {
    ASSERT_NE(Start(), nullptr);
    HWND panel = FindDescendant(m_window, player::kIdRightPanel);
    ASSERT_NE(panel, nullptr);
    auto widthPixels = [&] {
        RECT r;
        GetWindowRect(panel, &r);
        return static_cast<int>(r.right - r.left);
    };
    EXPECT_EQ(widthPixels(), toolkit::TwipsToPixelsX(player::kPanelWidth));
    // Dragged far to the left: held to 4500.
    PostMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 100));
    // -200 is packed as a 16-bit word; a handler reading it with GET_X_LPARAM gets -200 back.
    PostMessageW(panel, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-200), 100));
    PostMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-200), 100));
    EXPECT_TRUE(WaitUntil([&] { return widthPixels() == toolkit::TwipsToPixelsX(player::kPanelMaxWidth); }, 5s))
        << widthPixels();
    // A window narrower than 9050 loses the wider panel.
    SetWindowPos(m_window, nullptr, 0, 0, toolkit::TwipsToPixelsX(8000), toolkit::TwipsToPixelsY(6510),
                 SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(WaitUntil([&] { return widthPixels() == toolkit::TwipsToPixelsX(player::kPanelMinWidth); }, 5s))
        << widthPixels();
    // The close mark hides the panel, which is remembered.
    HWND close = FindDescendant(m_window, player::kIdCloseMark);
    ASSERT_NE(close, nullptr);
    PostMessageW(close, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    PostMessageW(close, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(panel); }, 5s));
    Exit();
    // The panel starts shown with RightPanel=0; closing it with the mark writes 1.
    EXPECT_NE(Read(L"config.ini").find("RightPanel=1\r\n"), std::string::npos) << Read(L"config.ini");
}

TEST_F(PlayerTest, MissingFileIsRemovedOnlyOnYes) {
    const std::string missing = Path(L"gone.swf");
    m_folder.Write(L"default.flst", Line("gone", missing) + Line("demo", Path(L"demo.swf")));
    ASSERT_NE(Start(), nullptr);
    ClickPlay();
    HWND question = Question();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(MessageBoxText(question), Widen(player::MissingFileQuestion(missing)));
    // Answering No keeps the item and starts nothing.
    PressDialogButton(question, IDNO);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(question); }));
    EXPECT_EQ(Title(), kIdle);
    ClickPlay();
    question = Question();
    ASSERT_NE(question, nullptr);
    PressDialogButton(question, IDYES);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(question); }));
    EXPECT_EQ(Title(), kIdle);  // nothing plays after the answer
    Exit();
    // Only the item answered Yes is dropped; demo stays, in its place.
    EXPECT_EQ(Read(L"default.flst"), Line("demo", Path(L"demo.swf")));
}

TEST_F(PlayerTest, BrokenMovieShowsThePlaybackErrorAndStaysIdle) {
    // A file holding bytes that are not a movie.
    m_folder.Write(L"broken.swf", std::string("\x01\x02 garbage, no movie \xff\xfe", 24));
    m_folder.Write(L"default.flst", Line("broken", Path(L"broken.swf")));
    ASSERT_NE(Start(), nullptr);
    ClickPlay();
    HWND error = Question();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(MessageBoxText(error), Widen(player::PlaybackErrorText(Path(L"broken.swf"))));
    PressDialogButton(error, IDOK);
    EXPECT_TRUE(TitleBecomes(kIdle));
    EXPECT_EQ(Label(player::kIdFrameLabel), L"0/0");
    Exit();
    // Unlike a missing file, a movie that fails to play stays in the list.
    EXPECT_EQ(Read(L"default.flst"), Line("broken", Path(L"broken.swf")));
}

TEST_F(PlayerTest, SwitchingListsWritesTheListLeft) {
    // Spaces around the title and the path; the saved list holds them trimmed.
    m_folder.Write(L"default.flst", "  a*" + Path(L"demo.swf") + "  \r\n");
    ASSERT_NE(Start(), nullptr);
    // The list button after the first one, the favourites list.
    HWND favourites = FindDescendant(m_window, player::kIdListButtons + 1);
    ASSERT_NE(favourites, nullptr);
    ClickButton(favourites);
    ASSERT_TRUE(WaitUntil([&] { return Label(player::kIdListName) == L"收藏影片"; }));
    EXPECT_EQ(Read(L"default.flst"), Line("a", Path(L"demo.swf")));  // saved as the list holds it
    Exit();
    // The favourites list is written on exit even when empty.
    EXPECT_EQ(Read(L"favorite.flst"), "");
    EXPECT_NE(Read(L"config.ini").find("LIST=favorite\r\n"), std::string::npos) << Read(L"config.ini");
}

TEST_F(PlayerTest, SlashSOpensThePlayerWithoutTouchingTheLists) {
    m_folder.Write(L"default.flst", Line("demo", Path(L"demo.swf")));
    ASSERT_NE(Start(L"/s"), nullptr);  // the main window, until the search window exists
    Exit();
    EXPECT_EQ(Read(L"default.flst"), Line("demo", Path(L"demo.swf")));
}

// Dark pixels of a window's client area as the screen shows it (another process's window
// cannot draw into our DCs).
int DarkPixelsOnScreen(HWND window) {
    // Client size, then its top left corner in screen coordinates, so the copy takes exactly the
    // window's area as shown on screen.
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    toolkit::CreatedDc dc(CreateCompatibleDC(screen));
    // Sized to the client area, so the pixel loops stay inside the copied image.
    toolkit::BitmapHandle bitmap(CreateCompatibleBitmap(screen, client.right, client.bottom));
    int dark = 0;
    {
        toolkit::SelectScope select(dc.get(), bitmap.get());
        BitBlt(dc.get(), 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY);
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                const COLORREF c = GetPixel(dc.get(), x, y);
                // Dark means all three channels below 100, so black text counts and the red bar,
                // with red at 200, does not.
                if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) ++dark;
            }
    }
    // The screen DC came from GetDC, which has no wrapper here, and is handed back by hand.
    ReleaseDC(nullptr, screen);
    return dark;
}

// The build's MP3 soundtrack movie (tests/sound): black Chinese text in a device font on
// white, a red bar and the soundtrack. Without a sound device it plays by the wall clock.
TEST_F(PlayerTest, Mp3SoundtrackMovieWithDeviceTextPlays) {
    // The movie built by the fixture tool is copied into the install folder under a list-friendly
    // name.
    ASSERT_TRUE(CopyFileW(Widen(VELMORA_SOUND_FIXTURE).c_str(), m_folder.File(L"sound.swf").c_str(), FALSE));
    m_folder.Write(L"default.flst", Line("sound", Path(L"sound.swf")));
    ASSERT_NE(Start(), nullptr);
    HWND movie = FindDescendant(m_window, 0, L"MacromediaFlashPlayerActiveX");
    ASSERT_NE(movie, nullptr);
    // The count before playing is the idle screen's, the baseline for the text check.
    const int darkBefore = DarkPixelsOnScreen(movie);
    ClickPlay();
    ASSERT_TRUE(TitleBecomes(Widen(player::PlayingTitle(Path(L"sound.swf"))))) << Narrow(Title());
    ASSERT_TRUE(WaitUntil([&] { return FrameOf(Label(player::kIdFrameLabel)) > 0; }));
    const std::wstring shown = Label(player::kIdFrameLabel);
    // The label changes only if the timeline moves, which shows the movie is playing and not stuck
    // on one frame.
    EXPECT_TRUE(WaitUntil([&] { return Label(player::kIdFrameLabel) != shown; }, 5s))
        << "the movie stays on " << Narrow(shown);
    // Six characters of 24 px and more: hundreds of dark pixels where the welcome movie
    // has next to none.
    const int dark = DarkPixelsOnScreen(movie);
    // 300 dark pixels above the baseline is far below what six 24 px characters give.
    EXPECT_GT(dark, darkBefore + 300) << dark << " dark pixels, " << darkBefore << " before";
    Exit();
}

}  // namespace
}  // namespace velmora::e2e
