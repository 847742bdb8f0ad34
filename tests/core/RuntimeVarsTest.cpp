#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/RuntimeVars.h"
#include "support/TempHome.h"

namespace {

using testsupport::TempHome;

TEST(RuntimeRecord, StartValues) {
    const RuntimeRecord fresh;
    EXPECT_EQ(fresh.PlayState, 4);
    EXPECT_EQ(fresh.StayOnTop, 0);
    EXPECT_EQ(fresh.CurrentIndex, 0);
    EXPECT_EQ(fresh.Channel, 0u);
    EXPECT_EQ(fresh.ProductName, "Vesk");
    EXPECT_EQ(fresh.Version, "1.04");
    EXPECT_EQ(fresh.CompanyName, "Mirefold");
    EXPECT_EQ(fresh.LastEvent, 0);
    EXPECT_EQ(Volume, 100);
    EXPECT_EQ(Balance, 0);
}

TEST(RuntimeRecord, FillNamesTheProgramAndItsFolders) {
    TempHome home;
    Runtime.PlayState = 1;
    Runtime.QuitRequested = 1;
    FillRuntimeRecord("/opt/media player/vesk");
    EXPECT_EQ(Runtime.PlayState, 4);
    EXPECT_EQ(Runtime.QuitRequested, 0);
    EXPECT_EQ(Runtime.AppFolder, "/opt/media player/");
    EXPECT_EQ(Runtime.ExeName, "vesk");
    EXPECT_EQ(Runtime.ExePath, "/opt/media player/vesk");
    EXPECT_EQ(Runtime.TempFolder, home.Path("runtime") + "/Vesk v1.04/");
    EXPECT_EQ(Runtime.SettingsKey, "HKEY_CURRENT_USER\\Software\\Vesk");
}

TEST(RuntimeRecord, WithoutARuntimeFolderTheTempFolderIsPrivateUnderTmp) {
    TempHome home;
    home.SetVariable("XDG_RUNTIME_DIR", std::nullopt);
    FillRuntimeRecord("/usr/bin/vesk");
    const std::string expected = "/tmp/vesk-" + std::to_string(getuid()) + "/Vesk v1.04/";
    EXPECT_EQ(Runtime.TempFolder, expected);
    struct stat info {};
    ASSERT_EQ(stat(("/tmp/vesk-" + std::to_string(getuid())).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(EmbeddedFiles, WrittenByteForByteAndReplaced) {
    TempHome home;
    const std::string folder = home.Path("runtime/Vesk v1.04/");
    const unsigned char first[] = {'G', 'I', 'F', 0, 0xff, '8'};
    const unsigned char second[] = {'x'};
    EXPECT_EQ(WriteEmbeddedFile(folder, "helloan.gif", first, first + sizeof first), 0);
    EXPECT_EQ(testsupport::ReadFile(folder + "helloan.gif"), std::string("GIF\0\xff" "8", 6));
    WriteEmbeddedFile(folder, "helloan.gif", second, second + 1);
    EXPECT_EQ(testsupport::ReadFile(folder + "helloan.gif"), "x");
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(EmbeddedFiles, AFolderThatCannotBeMadeIsIgnored) {
    TempHome home;
    testsupport::WriteFile(home.Path("blocker"), "");
    const unsigned char data[] = {'x'};
    EXPECT_EQ(WriteEmbeddedFile(home.Path("blocker/sub"), "f", data, data + 1), 0);
    EXPECT_FALSE(testsupport::PathExists(home.Path("blocker/sub/f")));
}

// Wildcards are plain characters: a pattern never stands for the files it would match.
TEST(FileExists, TakesThePathLiterally) {
    TempHome home;
    testsupport::WriteFile(home.Path("song one.mp3"), "");
    testsupport::WriteFile(home.Path("[live].ogg"), "");
    testsupport::WriteFile(home.Path("l.ogg"), "");
    testsupport::WriteFile(home.Path("*.wav"), "");
    const struct {
        std::string path;
        int exists;
    } cases[] = {
        {home.Path("song one.mp3"), 1}, {home.Path("*.mp3"), 0},      {home.Path("song?one.mp3"), 0},
        {home.Path("*.wav"), 1},        {home.Path("[live].ogg"), 1}, {home.Path("[a-z].ogg"), 0},
        {home.Path("home"), 1},         {home.Path("*"), 0},          {home.Path("missing"), 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
}

TEST(End, ReleasesRunLastFirstAndOnce) {
    std::vector<int> order;
    AtEnd([&] { order.push_back(1); });
    AtEnd([&] { order.push_back(2); });
    ReleaseAll();
    ReleaseAll();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

}  // namespace
