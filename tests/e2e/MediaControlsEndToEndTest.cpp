// The real player on a private session bus, driven by playerctl under Xvfb.
// playerctl is the desktop's own MPRIS client; a bus monitor watches the change signals. Sound
// goes through SDL's disk driver, so what is heard tells what the player did.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "HeardPlayer.h"
#include "platform/registry/Registry.h"
#include "support/ChildProcess.h"
#include "support/SessionBus.h"
#include "support/TempHome.h"
#include "support/XvfbSession.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::RunAndCapture;
using testsupport::WaitUntil;

// SetUp fails the test when any of these three tools is missing at its path.
constexpr char kPlayerctl[] = "/usr/bin/playerctl";
constexpr char kMonitor[] = "/usr/bin/dbus-monitor";
constexpr char kSend[] = "/usr/bin/dbus-send";
// The bus name dbus-send addresses directly; playerctl finds the same player through
// --player=vesk.
constexpr char kService[] = "org.mpris.MediaPlayer2.vesk";

// Strips trailing newlines and spaces from the tools' output, so "Playing\n" compares equal to
// "Playing".
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// The messages of a dbus-monitor log, one text each (its first line and its arguments).
std::vector<std::string> Messages(const std::string& log) {
    // A line starting with "signal " or "method " opens a new message, and the lines after it (its
    // arguments) are appended to it. Lines before the first such header are dropped.
    std::vector<std::string> messages;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("signal ", 0) == 0 || line.rfind("method ", 0) == 0) messages.emplace_back();
        if (!messages.empty()) messages.back() += line + "\n";
    }
    return messages;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class MediaControlsEndToEnd : public ::testing::Test {
protected:
    // Xvfb is checked first, so its absence skips the test rather than failing it. The monitor
    // only watches signals on the MPRIS object path.
    void SetUp() override {
        if (!display.Ready()) GTEST_SKIP() << "Xvfb could not start";
        for (const char* tool : {kPlayerctl, kMonitor, kSend}) {
            ASSERT_TRUE(testsupport::PathExists(tool)) << tool << " is not installed";
        }
        ASSERT_TRUE(bus.Ready()) << testsupport::ReadFile(home.Path("session-bus.log"));
        monitor = std::make_unique<ChildProcess>(
            std::vector<std::string>{kMonitor, "--session",
                                     "type='signal',path='/org/mpris/MediaPlayer2'"},
            std::map<std::string, std::string>{}, home.Path("monitor.log"));
        // The monitor is listening once its own connection shows in its log.
        ASSERT_TRUE(WaitUntil([&] { return Has(MonitorLog(), "NameAcquired"); }, 10s));
    }

    // Waits in turn for the window, for heard sound and for playerctl to report Playing. When it
    // fails, --list-all shows which players playerctl can see.
    void StartPlayer(const std::vector<std::string>& files) {
        player = std::make_unique<e2e::HeardPlayer>(home, files);
        ASSERT_TRUE(display.FindWindow("Vesk", 20000)) << player->Log();
        ASSERT_TRUE(player->SoundIsHeardAfter(0, 15s)) << "nothing was heard";
        ASSERT_TRUE(WaitUntil([&] { return Ctl({"status"}) == "Playing"; }, 10s))
            << Ctl({"--list-all"}) << player->Log();
    }

    // --player=vesk keeps playerctl off any other player on the bus.
    std::string Ctl(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv{kPlayerctl, "--player=vesk"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return Trimmed(RunAndCapture(argv));
    }

    // Polls the query for up to 10 s, since the player answers asynchronously.
    bool Becomes(const std::vector<std::string>& query, const std::string& value) const {
        return WaitUntil([&] { return Ctl(query) == value; }, 10s);
    }

    std::string MonitorLog() const { return testsupport::ReadFile(home.Path("monitor.log")); }

    // The PropertiesChanged signals seen so far that hold every one of `parts`.
    int ChangesHolding(const std::vector<std::string>& parts) const {
        int count = 0;
        for (const std::string& message : Messages(MonitorLog())) {
            if (!Has(message, "member=PropertiesChanged")) continue;
            bool all = true;
            for (const std::string& part : parts) all = all && Has(message, part);
            count += all ? 1 : 0;
        }
        return count;
    }

    bool ChangeSeen(const std::vector<std::string>& parts) const {
        return WaitUntil([&] { return ChangesHolding(parts) > 0; }, 5s);
    }

    // The 400 ms pause lets the last command reach the output before the next kTailBytes are
    // judged.
    bool Sounding() {
        std::this_thread::sleep_for(400ms);
        return player->NextBytesHoldSound(e2e::kTailBytes);
    }

    // The same audio under another name, so that the tracks differ only in their URLs.
    std::string CopyOfTone(const std::string& name) {
        const std::string path = home.Path(name);
        testsupport::WriteFile(path, testsupport::ReadFile(e2e::kTone));
        return path;
    }

    testsupport::TempHome home;
    testsupport::XvfbSession display;
    // Declared after home because it is built from it; members are destroyed in reverse order, so
    // the player and the monitor end before the bus and the display.
    testsupport::SessionBus bus{home};
    std::unique_ptr<ChildProcess> monitor;
    std::unique_ptr<e2e::HeardPlayer> player;
};

TEST_F(MediaControlsEndToEnd, TransportRoundTrips) {
    const std::string second = CopyOfTone("second.ogg");
    StartPlayer({e2e::kTone, second});
    const std::string identity =
        RunAndCapture({kSend, "--session", "--print-reply", std::string("--dest=") + kService,
                       "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Get",
                       "string:org.mpris.MediaPlayer2", "string:Identity"});
    EXPECT_TRUE(Has(identity, "string \"Vesk\"")) << identity;
    EXPECT_EQ(Ctl({"metadata", "xesam:url"}), "file://" + e2e::kTone);
    // MPRIS lengths are in microseconds: 12000000 is the 12 s tone.
    EXPECT_EQ(Ctl({"metadata", "mpris:length"}), "12000000");
    EXPECT_EQ(Ctl({"metadata", "xesam:title"}), "tone-12s.ogg");

    Ctl({"play-pause"});
    EXPECT_TRUE(Becomes({"status"}, "Paused"));
    EXPECT_FALSE(Sounding()) << "play-pause did not pause";
    EXPECT_TRUE(ChangeSeen({"PlaybackStatus", "\"Paused\""}));

    // While paused the place stays put: a seek lands exactly.
    Ctl({"position", "5"});
    EXPECT_TRUE(Becomes({"position"}, "5.000000"));
    // Setting the position must also emit Seeked, not only change the reported position.
    EXPECT_TRUE(WaitUntil([&] { return Has(MonitorLog(), "member=Seeked"); }, 5s));
    // "2-" seeks back 2 s relative to the current place: 5 - 2 = 3.
    Ctl({"position", "2-"});
    EXPECT_TRUE(Becomes({"position"}, "3.000000"));

    Ctl({"play-pause"});
    EXPECT_TRUE(Becomes({"status"}, "Playing"));
    EXPECT_TRUE(Sounding()) << "play-pause did not resume";
    EXPECT_TRUE(ChangeSeen({"PlaybackStatus", "\"Playing\""}));

    Ctl({"next"});
    EXPECT_TRUE(Becomes({"metadata", "xesam:url"}, "file://" + second));
    EXPECT_TRUE(ChangeSeen({"Metadata", "file://" + second}));
    EXPECT_TRUE(Sounding()) << "next did not play";
    Ctl({"previous"});
    EXPECT_TRUE(Becomes({"metadata", "xesam:url"}, "file://" + e2e::kTone));
    EXPECT_TRUE(ChangeSeen({"Metadata", "file://" + e2e::kTone}));

    Ctl({"stop"});
    EXPECT_TRUE(Becomes({"status"}, "Stopped"));
    EXPECT_FALSE(Sounding()) << "stop did not stop";
    EXPECT_TRUE(ChangeSeen({"PlaybackStatus", "\"Stopped\""}));
    // Once stopped, the player must also signal that it can no longer seek.
    EXPECT_TRUE(ChangeSeen({"CanSeek", "boolean false"}));

    const std::string third = CopyOfTone("third.ogg");
    // The file is given as a URI, and it must start playing, not only load.
    Ctl({"open", "file://" + third});
    EXPECT_TRUE(Becomes({"metadata", "xesam:url"}, "file://" + third));
    EXPECT_TRUE(Becomes({"status"}, "Playing"));
    EXPECT_TRUE(Sounding()) << "open did not play the file";
}

TEST_F(MediaControlsEndToEnd, VolumeIsHeardSignalledAndSavedByQuit) {
    StartPlayer({e2e::kTone});
    // The volume bar sweeps up to the remembered value (half way on a first start).
    EXPECT_TRUE(Becomes({"volume"}, "0.500000"));
    Ctl({"volume", "1"});
    EXPECT_TRUE(Becomes({"volume"}, "1.000000"));
    EXPECT_TRUE(ChangeSeen({"Volume", "double 1"}));
    std::this_thread::sleep_for(800ms);  // the bar's slide to its new value
    const int fullPeak = player->NextBytesPeak(e2e::kTailBytes);
    // A loud reference peak keeps the ratio below meaningful.
    ASSERT_GT(fullPeak, 1000);

    Ctl({"volume", "0.4"});
    EXPECT_TRUE(Becomes({"volume"}, "0.400000"));
    EXPECT_TRUE(ChangeSeen({"Volume", "double 0.4"}));
    std::this_thread::sleep_for(800ms);  // the bar's slide to its new value
    const int quietPeak = player->NextBytesPeak(e2e::kTailBytes);
    // The samples scale linearly with volume: a full peak of 20000 must give a quiet peak between
    // 7000 and 9000.
    EXPECT_NEAR(static_cast<double>(quietPeak) / fullPeak, 0.4, 0.05);

    // Quit goes through the MPRIS method, so the player ends normally with status 0 and the volume
    // is saved as a percentage, 0.4 becoming "40".
    RunAndCapture({kSend, "--session", "--type=method_call", std::string("--dest=") + kService,
                   "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Quit"});
    EXPECT_EQ(player->Process().WaitForExit(20s), std::optional<int>(0));
    const auto volume =
        registry::ReadValue(registry::Root::CurrentUser, "Software\\Vesk", "Volume");
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->text, "40");
}

TEST(MediaControlsWithoutBus, ThePlayerRunsSilently) {
    testsupport::TempHome home;
    testsupport::XvfbSession display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb could not start";
    // A bus named but not there, as in a session whose bus has gone.
    home.SetVariable("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.Path("no-bus"));
    e2e::HeardPlayer player(home, {e2e::kTone});
    ASSERT_TRUE(display.FindWindow("Vesk", 20000)) << player.Log();
    EXPECT_TRUE(player.SoundIsHeardAfter(0, 15s));
    EXPECT_TRUE(player.Process().Running());
    const std::string log = player.Log();
    // Each spelling is searched for separately, so the log must not mention the bus in any of
    // these forms.
    for (const char* word : {"bus", "Bus", "D-Bus", "dbus"}) {
        EXPECT_EQ(log.find(word), std::string::npos) << log;
    }
}

}  // namespace
