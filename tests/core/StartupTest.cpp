// The real start-up, run in-process on the offscreen platform.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <array>

#include "core/Bye.h"
#include "core/GadgetNumbers.h"
#include "core/InitDirectives.h"
#include "core/Menus.h"
#include "core/RuntimeLoop.h"
#include "core/RuntimeReset.h"
#include "core/RuntimeVars.h"
#include "core/saveset.h"
#include "gadgets/SkinGadgets.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PopupMenus.h"
#include "platform/ui/Windows.h"
#include "support/TempHome.h"

namespace {

using registry::Root;

constexpr int kFirstStartVolume = 50;

constexpr std::array<int, 4> kHiddenAtStart = {numbers::kInfoWindow, numbers::kVideoWindow,
                                               numbers::kPlaylistWindow,
                                               numbers::kSettingsWindow};

// What the user could see when one of the player's windows was shown during start-up.
struct WindowShown {
    int number;
    int hiddenWindowsBuilt;
    bool menusBuilt;
    std::string title;  // the main window's title strip
};

// Notes every player window shown while it is installed, with what existed at that moment.
class ShownWindows : public QObject {
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    std::vector<WindowShown> shown;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        const auto* widget = static_cast<QWidget*>(watched);
        const int number = ui::WindowNumberOf(widget);
        if (!widget->isWindow() || ui::WindowByNumber(number) != widget) return false;
        int built = 0;
        for (int hidden : kHiddenAtStart) built += ui::BuiltWindowByNumber(hidden) != nullptr;
        shown.push_back({number, built, !ui::MenuItemIds(TrayMenu).empty(), TitleText()});
        return false;
    }

private:
    static std::string TitleText() {
        const gadgets::TextStripRecord* strip = gadgets::TextStripList.Find(numbers::kTitleStrip);
        return strip ? strip->Text : "<no strip>";
    }
};

std::string Stored(const char* name) {
    auto value = registry::ReadValue(Root::CurrentUser, "Software\\Vesk", name);
    return value ? value->text : "<missing>";
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        ui::SetMessageBoxSeam([this](const ui::MessageBoxRecord& box) {
            boxes.push_back(box);
            return ui::AnswerOk;
        });
        ResetRuntime();
    }
    void TearDown() override {
        ReleaseAll();
        ui::SetMessageBoxSeam({});
    }

    bool Start(std::vector<std::string> files = {}) {
        static std::vector<std::string> arguments;
        arguments = {"vesk-under-test"};
        arguments.insert(arguments.end(), files.begin(), files.end());
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        return StartUp(static_cast<int>(arguments.size()), argv.data());
    }

    testsupport::TempHome home;
    std::vector<ui::MessageBoxRecord> boxes;
};

TEST_F(Startup, FirstStartCreatesTheKeyAndUsesDefaults) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(registry::KeyExists(Root::CurrentUser, "Software\\Vesk"));
    EXPECT_EQ(Runtime.StayOnTop, 0);
    EXPECT_EQ(Volume, kFirstStartVolume);
    EXPECT_EQ(Balance, 0);
    EXPECT_EQ(Runtime.PlayState, StateNothingPlayed);
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(QApplication::instance(), nullptr);
}

TEST_F(Startup, StoredSettingsComeBack) {
    registry::WriteString(Root::CurrentUser, "Software\\Vesk", "AOT", "0");
    registry::WriteString(Root::CurrentUser, "Software\\Vesk", "Volume", "35");
    registry::WriteString(Root::CurrentUser, "Software\\Vesk", "Balance", "-35");
    ASSERT_TRUE(Start());
    EXPECT_EQ(Runtime.StayOnTop, 1);  // any non-empty text means on
    EXPECT_EQ(Volume, 35);
    EXPECT_EQ(Balance, -35);
}

// The volume bar has 29 rows for 0..100 and the balance slider 56 pixels for -100..100: values
// that fall between two pixels must still come back as they were stored.
TEST_F(Startup, StartsAndExitsKeepTheStoredVolumeAndBalance) {
    const struct {
        const char* volume;
        const char* balance;
    } cases[] = {{"", ""}, {"35", "-35"}, {"80", "-20"}, {"1", "99"}, {"99", "-1"}};
    for (const auto& c : cases) {
        testsupport::RemoveTree(home.Path("config/vesk"));
        for (const auto& [name, text] : {std::pair{"Volume", c.volume}, {"Balance", c.balance}}) {
            if (*text) registry::WriteString(Root::CurrentUser, "Software\\Vesk", name, text);
        }
        const std::string volume = *c.volume ? c.volume : "50";
        const std::string balance = *c.balance ? c.balance : "0";
        for (int run = 0; run < 3; ++run) {
            ASSERT_TRUE(Start());
            EXPECT_EQ(std::to_string(Volume), volume) << "run " << run;
            EXPECT_EQ(std::to_string(Balance), balance) << "run " << run;
            ShutdownAudio();
            SaveSettingsAtExit();
            ReleaseAll();
            ResetRuntime();
            EXPECT_EQ(Stored("Volume"), volume) << "run " << run;
            EXPECT_EQ(Stored("Balance"), balance) << "run " << run;
        }
    }
}

TEST_F(Startup, AStoredVolumeWithoutDigitsOrOfZeroGivesFifty) {
    for (const char* text : {"loud", "0"}) {
        registry::WriteString(Root::CurrentUser, "Software\\Vesk", "Volume", text);
        EXPECT_EQ(StoredVolume(), 50) << text;
    }
}

TEST_F(Startup, QuitAfterStartLeavesTheThreeSettingsInTheStore) {
    registry::WriteString(Root::CurrentUser, "Software\\Vesk", "Volume", "80");
    registry::WriteString(Root::CurrentUser, "Software\\Vesk", "Balance", "-20");
    ASSERT_TRUE(Start());
    Runtime.QuitRequested = 1;
    RunMainLoop();
    ShutdownAudio();
    SaveSettingsAtExit();
    EXPECT_EQ(Stored("AOT"), "");
    EXPECT_EQ(Stored("Volume"), "80");
    EXPECT_EQ(Stored("Balance"), "-20");
}

// A store whose group line lost its "]": the entries under it and after it outlive a start and
// an Exit, in the file, where they were.
TEST_F(Startup, AStartAndExitKeepWhatIsUnderABrokenGroupLine) {
    testsupport::RemoveTree(home.Path("config/vesk"));
    ASSERT_EQ(mkdir(home.Path("config/vesk").c_str(), 0700), 0);
    const std::string path = registry::StoreFilePath(Root::CurrentUser);
    const std::string junk = "\x01\xfe junk\xff bytes";
    testsupport::WriteFile(path, "[Software\\Vesk]\n\"A\"=\"1\"\n[Software\\Vesk\n\"B\"=\"2\"\n" +
                                     junk + "\n\"C\"=\"3\"\n[Other]\n\"D\"=\"4\"\n");
    ASSERT_TRUE(Start());
    Runtime.QuitRequested = 1;
    RunMainLoop();
    ShutdownAudio();
    SaveSettingsAtExit();
    const std::string text = testsupport::ReadFile(path);
    const std::string underTheBrokenLine =
        "[Software\\Vesk\n\"B\"=\"2\"\n" + junk + "\n\"C\"=\"3\"\n";
    EXPECT_NE(text.find("\n\"Volume\"=\"50\"\n" + underTheBrokenLine), std::string::npos) << text;
    EXPECT_NE(text.find("\n[Other]\n\"D\"=\"4\"\n"), std::string::npos) << text;
    EXPECT_EQ(Stored("A"), "1");
    EXPECT_EQ(Stored("Volume"), "50");
}

TEST_F(Startup, StartsWithoutAUsableHomeOrConfigFolder) {
    home.SetVariable("HOME", std::nullopt);
    testsupport::WriteFile(home.Path("not-a-folder"), "");
    home.SetVariable("XDG_CONFIG_HOME", home.Path("not-a-folder"));
    home.SetVariable("XDG_RUNTIME_DIR", home.Path("not-a-folder"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(Volume, kFirstStartVolume);
    SaveSettingsAtExit();
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Startup, ACorruptStoreGivesDefaultsAndIsKeptBesideTheNewOne) {
    testsupport::RemoveTree(home.Path("config/vesk"));
    ASSERT_EQ(mkdir(home.Path("config/vesk").c_str(), 0700), 0);
    const std::string path = registry::StoreFilePath(Root::CurrentUser);
    const std::string garbage = "\x89PNG garbage\n[";
    testsupport::WriteFile(path, garbage);
    ASSERT_TRUE(Start());
    EXPECT_EQ(Volume, kFirstStartVolume);
    EXPECT_EQ(Runtime.StayOnTop, 0);
    EXPECT_EQ(testsupport::ReadFile(path + ".damaged"), garbage);
    SaveSettingsAtExit();
    EXPECT_EQ(Stored("Volume"), std::to_string(kFirstStartVolume));
    EXPECT_EQ(testsupport::ReadFile(path + ".damaged"), garbage);
}

// The main window comes first, before anything no one sees yet is built, and the greeting
// follows it; the windows a file on the command line shows come after, with everything built.
TEST_F(Startup, TheMainWindowIsShownBeforeTheHiddenWindowsAndMenusAreBuilt) {
    ASSERT_TRUE(ui::InitPlatform(0, nullptr));
    ShownWindows recorder;
    ASSERT_TRUE(Start({std::string(VESK_FIXTURES_DIR) + "/audio/cbr-noinfo.mp3"}));
    ASSERT_EQ(recorder.shown.size(), 2u);
    const WindowShown& main = recorder.shown[0];
    EXPECT_EQ(main.number, numbers::kMainWindow);
    EXPECT_EQ(main.hiddenWindowsBuilt, 0);
    EXPECT_FALSE(main.menusBuilt);
    // The greeting's text comes after the window: the strip still shows its layout text.
    EXPECT_EQ(main.title, gadgets::TextStripTable[numbers::kTitleStrip].Text);
    EXPECT_NE(main.title, "No track loaded   ");
    // Of the hidden windows only the playlist window is built by then; the others wait until
    // they are first asked for.
    const WindowShown& playlist = recorder.shown[1];
    EXPECT_EQ(playlist.number, numbers::kPlaylistWindow);
    EXPECT_EQ(playlist.hiddenWindowsBuilt, 1);
    EXPECT_TRUE(playlist.menusBuilt);
    EXPECT_EQ(playlist.title, "No track loaded   ");
}

// After start-up only the main window is shown; each hidden window exists, or is built hidden
// when first asked for; the menus hold their items.
TEST_F(Startup, EveryHiddenWindowIsThereHiddenWhenStartUpEnds) {
    ASSERT_TRUE(Start());
    ASSERT_NE(ui::WindowByNumber(numbers::kMainWindow), nullptr);
    EXPECT_TRUE(ui::WindowByNumber(numbers::kMainWindow)->isVisible());
    EXPECT_NE(ui::BuiltWindowByNumber(numbers::kPlaylistWindow), nullptr);
    for (int number : kHiddenAtStart) {
        const QWidget* window = ui::WindowByNumber(number);
        ASSERT_NE(window, nullptr) << number;
        EXPECT_FALSE(window->isVisible()) << number;
    }
    EXPECT_EQ(ui::MenuItemIds(PlaylistMenu).size(), 6u);
    EXPECT_EQ(ui::MenuItemIds(TrayMenu).size(), 8u);
}

// The stored stay-on-top mode reaches the windows built after it was restored.
TEST_F(Startup, TheStoredStayOnTopModeReachesTheWindowsBuiltLater) {
    for (const char* stored : {"1", ""}) {
        const bool on = *stored != 0;
        if (on) registry::WriteString(Root::CurrentUser, "Software\\Vesk", "AOT", stored);
        ASSERT_TRUE(Start());
        EXPECT_EQ(Runtime.StayOnTop, on ? 1 : 0);
        for (int number : {numbers::kMainWindow, numbers::kInfoWindow, numbers::kPlaylistWindow}) {
            const QWidget* window = ui::WindowByNumber(number);
            ASSERT_NE(window, nullptr) << number;
            EXPECT_EQ(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), on)
                << "AOT \"" << stored << "\", window " << number;
        }
        ReleaseAll();
        ResetRuntime();
        testsupport::RemoveTree(home.Path("config/vesk"));
    }
}

}  // namespace
