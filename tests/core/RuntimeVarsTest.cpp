// The runtime record's values and folders, embedded files, FileExists and End's releases.
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "core/PrivateFolder.h"
#include "core/RuntimeReset.h"
#include "core/RuntimeVars.h"
#include "core/saveset.h"
#include "support/OtherUsersFolders.h"
#include "support/TempHome.h"

namespace {

using testsupport::TempHome;

// A default-built record already carries these start values; Volume and Balance are read as they
// stand when this test runs, so a test that changes them and runs earlier must put them back
// first.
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

// PlayState and QuitRequested are set away from their start values first, so the expectations show
// that FillRuntimeRecord resets them. The path with a space shows the split at the last slash,
// with the folder keeping its trailing slash: "/opt/media player/vesk" gives "/opt/media player/"
// and "vesk". TempFolder is the runtime folder from TempHome plus "<ProductName> v<Version>/".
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

// The fallback path the tests expect: tmp/vesk-<uid> under the test home, for example
// tmp/vesk-1000 for uid 1000.
std::string SharedFallback(const TempHome& home) {
    return home.Path("tmp/vesk-" + std::to_string(getuid()));
}

// With XDG_RUNTIME_DIR unset, the temp folder goes under the fallback, and the fallback itself
// must exist with mode 0700, so only its owner can list, write or enter it.
TEST(RuntimeRecord, WithoutARuntimeFolderTheTempFolderIsPrivateUnderTmp) {
    TempHome home;
    home.SetVariable("XDG_RUNTIME_DIR", std::nullopt);
    FillRuntimeRecord("/usr/bin/vesk");
    EXPECT_EQ(Runtime.TempFolder, SharedFallback(home) + "/Vesk v1.04/");
    struct stat info {};
    ASSERT_EQ(stat(SharedFallback(home).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Ways a folder can be unfit: each makes the player fall back to another folder. `target` is
// the folder made: `path` itself, or for a symbolic link the private folder it names. Another
// user's folder is in tests of its own: only root can make one where it is wanted.
enum class Unfit { No, OpenToGroup, OpenToAll, Symlink, PlainFile, Missing };

// Leaves `path` unfit in the way `how` names. Missing makes nothing and PlainFile makes an empty
// file. Every other case first makes `target` with mode 0700, then links or chmods it; for
// Unfit::No, result stays 0. Mode 01777 opens the folder to everyone and adds the sticky bit. The
// ASSERTs here only return from this helper, so the calling test goes on and fails on its own
// expectations.
void MakeRuntimeFolder(const std::string& path, const std::string& target, Unfit how) {
    if (how == Unfit::Missing) return;
    if (how == Unfit::PlainFile) {
        testsupport::WriteFile(path, "");
        return;
    }
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    int result = 0;
    if (how == Unfit::Symlink) result = symlink(target.c_str(), path.c_str());
    if (how == Unfit::OpenToGroup) result = chmod(target.c_str(), 0750);
    if (how == Unfit::OpenToAll) result = chmod(target.c_str(), 01777);
    ASSERT_EQ(result, 0);
}

// Each case gets a fresh TempHome, so no folder or variable carries over from the case before.
// Only Unfit::No keeps the runtime folder; every other case expects the fallback. The streamed int
// names a failing case by its enum position, 0 to 5.
TEST(RuntimeRecord, OnlyAPrivateRuntimeFolderIsUsed) {
    const struct {
        Unfit how;
        bool used;
    } cases[] = {{Unfit::No, true},       {Unfit::OpenToGroup, false}, {Unfit::OpenToAll, false},
                 {Unfit::Symlink, false},  {Unfit::PlainFile, false},   {Unfit::Missing, false}};
    for (const auto& c : cases) {
        TempHome home;
        const std::string runtime = home.Path("user-runtime");
        // Only for Symlink do the two differ: the private folder is made at real-runtime, and
        // user-runtime is a link to it, so the link is refused even though what it names is
        // private.
        const std::string target = c.how == Unfit::Symlink ? home.Path("real-runtime") : runtime;
        MakeRuntimeFolder(runtime, target, c.how);
        home.SetVariable("XDG_RUNTIME_DIR", runtime);
        FillRuntimeRecord("/usr/bin/vesk");
        const std::string expected = c.used ? runtime : SharedFallback(home);
        EXPECT_EQ(Runtime.TempFolder, expected + "/Vesk v1.04/") << static_cast<int>(c.how);
        const auto shared = SharedPrivateFolder();
        EXPECT_EQ(shared, std::optional<std::string>(expected + "/")) << static_cast<int>(c.how);
    }
}

// Root gives a folder of its own making away; anyone else uses a closed folder of another user
// that the system has.
TEST(RuntimeRecord, ARuntimeFolderAnotherUserOwnsIsNotUsed) {
    TempHome home;
    std::string runtime = home.Path("user-runtime");
    // Making a folder for another user works only as root; otherwise an existing closed folder of
    // another user stands in, and without one the test is skipped.
    if (!testsupport::MakeFolderOfAnotherUser(runtime)) {
        const auto found = testsupport::ClosedFolderOfAnotherUser();
        if (!found) {
            GTEST_SKIP() << "no closed folder of another user on this system, and only root "
                            "can make one";
        }
        runtime = *found;
    }
    home.SetVariable("XDG_RUNTIME_DIR", runtime);
    FillRuntimeRecord("/usr/bin/vesk");
    // Shows the folder is judged unfit for its owner, not because it is missing, so the fallback
    // below follows from that judgment.
    EXPECT_FALSE(IsPrivateFolder(runtime));
    EXPECT_EQ(Runtime.TempFolder, SharedFallback(home) + "/Vesk v1.04/");
    EXPECT_EQ(SharedPrivateFolder(), std::optional<std::string>(SharedFallback(home) + "/"));
}

// Used when the fallback itself is unfit. SharedPrivateFolder then reports none, and
// UserTempFolder gives another folder whose name starts with the fallback path plus "-". The
// fallback path is taken before FillRuntimeRecord so the comparison does not rest on anything the
// fill changes.
void ExpectAFreshPrivateFolder(const TempHome& home, const std::string& what) {
    const std::string fallback = SharedFallback(home);
    FillRuntimeRecord("/usr/bin/vesk");
    EXPECT_FALSE(SharedPrivateFolder()) << what;
    const std::string folder = UserTempFolder();
    EXPECT_NE(folder, fallback + "/") << what;
    // rfind from position 0 can only match at the start, so this is a prefix test:
    // ".../tmp/vesk-1000-xyz/" passes, ".../other/tmp/vesk-1000-" does not.
    EXPECT_EQ(folder.rfind(fallback + "-", 0), 0u) << folder;
    EXPECT_TRUE(IsPrivateFolder(folder)) << folder;
    EXPECT_EQ(Runtime.TempFolder, folder + "Vesk v1.04/");
    // The same folder for the whole process.
    EXPECT_EQ(UserTempFolder(), folder);
}

TEST(RuntimeRecord, AnUnfitFallbackGivesAFreshPrivateFolder) {
    // Three ways the fallback can be unfit; for Symlink the fallback path is a link to a private
    // folder named "elsewhere".
    for (const Unfit how : {Unfit::OpenToAll, Unfit::Symlink, Unfit::PlainFile}) {
        TempHome home;
        home.SetVariable("XDG_RUNTIME_DIR", std::nullopt);
        const std::string fallback = SharedFallback(home);
        MakeRuntimeFolder(fallback, how == Unfit::Symlink ? home.Path("elsewhere") : fallback, how);
        ExpectAFreshPrivateFolder(home, std::to_string(static_cast<int>(how)));
    }
}

// The fallback's name is fixed: no folder of another user that the system has can stand in.
TEST(RuntimeRecord, AFallbackAnotherUserOwnsGivesAFreshPrivateFolder) {
    TempHome home;
    home.SetVariable("XDG_RUNTIME_DIR", std::nullopt);
    if (!testsupport::MakeFolderOfAnotherUser(SharedFallback(home))) {
        GTEST_SKIP() << "only root can give a folder at a chosen path to another user; "
                        "ARuntimeFolderAnotherUserOwnsIsNotUsed runs the same check";
    }
    ExpectAFreshPrivateFolder(home, "owned by another user");
}

// No private folder can be had: none is handed out, so nothing is written or loaded anywhere.
TEST(RuntimeRecord, WithoutAnyPrivateFolderThereIsNoTempFolder) {
    // Both XDG_RUNTIME_DIR and TMPDIR point at a plain file, so neither the runtime folder nor the
    // fallback can be made.
    TempHome home;
    // Plain files where the folders belong: nothing can be made under them, even by root.
    testsupport::WriteFile(home.Path("not-a-folder"), "");
    home.SetVariable("XDG_RUNTIME_DIR", home.Path("not-a-folder"));
    home.SetVariable("TMPDIR", home.Path("not-a-folder"));
    FillRuntimeRecord("/usr/bin/vesk");
    EXPECT_EQ(UserTempFolder(), "");
    EXPECT_EQ(Runtime.TempFolder, "");
    EXPECT_EQ(TempFileToLoad("helloan.gif"), "");
    const unsigned char data[] = {'G', 'I', 'F'};
    // With an empty folder the file name alone would be a path relative to the working directory,
    // which is why the check below looks for a bare "helloan.gif".
    WriteEmbeddedFile(Runtime.TempFolder, "helloan.gif", data, data + sizeof data);
    EXPECT_FALSE(testsupport::PathExists("helloan.gif"));
}

// The first load succeeds because the write made a private folder. After chmod 0777 the same file
// is refused, even though it is still there.
TEST(EmbeddedFiles, NothingIsLoadedFromAFolderOthersCanReach) {
    TempHome home;
    Runtime.TempFolder = home.Path("runtime/Vesk v1.04/");
    const unsigned char data[] = {'G', 'I', 'F'};
    WriteEmbeddedFile(Runtime.TempFolder, "helloan.gif", data, data + sizeof data);
    EXPECT_EQ(TempFileToLoad("helloan.gif"), Runtime.TempFolder + "helloan.gif");
    ASSERT_EQ(chmod(Runtime.TempFolder.c_str(), 0777), 0);
    EXPECT_EQ(TempFileToLoad("helloan.gif"), "");
    // A planted copy is not written through either.
    testsupport::WriteFile(Runtime.TempFolder + "helloan.gif", "planted");
    // The write must leave the file found in the open folder alone, so its content stays
    // "planted".
    WriteEmbeddedFile(Runtime.TempFolder, "helloan.gif", data, data + sizeof data);
    EXPECT_EQ(testsupport::ReadFile(Runtime.TempFolder + "helloan.gif"), "planted");
}

// The data holds a NUL and a 0xff byte, so a write that stopped at a NUL or mangled high bytes
// would fail the check. WriteEmbeddedFile gives 0 here and also when its folder cannot be made, so
// the result does not tell the two apart.
TEST(EmbeddedFiles, WrittenByteForByteAndReplaced) {
    TempHome home;
    const std::string folder = home.Path("runtime/Vesk v1.04/");
    const unsigned char first[] = {'G', 'I', 'F', 0, 0xff, '8'};
    const unsigned char second[] = {'x'};
    EXPECT_EQ(WriteEmbeddedFile(folder, "helloan.gif", first, first + sizeof first), 0);
    // The length 6 keeps the embedded NUL. The literal is split after \xff so that '8' is not read
    // as a further hex digit of that escape.
    EXPECT_EQ(testsupport::ReadFile(folder + "helloan.gif"), std::string("GIF\0\xff" "8", 6));
    WriteEmbeddedFile(folder, "helloan.gif", second, second + 1);
    EXPECT_EQ(testsupport::ReadFile(folder + "helloan.gif"), "x");
    struct stat info {};
    // The folder the write created must be mode 0700.
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(EmbeddedFiles, AFolderThatCannotBeMadeIsIgnored) {
    TempHome home;
    // A plain file named blocker means blocker/sub can never be made.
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
    // Streaming the path names the failing case.
    for (const auto& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
}

// Releases registered with AtEnd run in reverse order of registration. A second ReleaseAll adds
// nothing, so each release runs once.
TEST(End, ReleasesRunLastFirstAndOnce) {
    std::vector<int> order;
    AtEnd([&] { order.push_back(1); });
    AtEnd([&] { order.push_back(2); });
    ReleaseAll();
    ReleaseAll();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

// Every value is set away from its start value, and ResetRuntime must bring back the default
// record's PlayState, kVolumeAtStart and zero or empty for the rest.
TEST(ResetRuntime, LeavesTheLayerAsBeforeStartUp) {
    Runtime.PlayState = 1;
    Runtime.TempFolder = "/somewhere/";
    Volume = 7;
    Balance = -40;
    Event = 514;
    EventWindow = 2;
    CursorPos = QPoint(10, 20);
    ResetRuntime();
    EXPECT_EQ(Runtime.PlayState, RuntimeRecord{}.PlayState);
    EXPECT_EQ(Runtime.TempFolder, "");
    EXPECT_EQ(Volume, kVolumeAtStart);
    EXPECT_EQ(Balance, 0);
    EXPECT_EQ(Event, 0);
    EXPECT_EQ(EventWindow, 0);
    EXPECT_EQ(CursorPos, QPoint());
}

TEST(ResetRuntime, ClosesTheSettingsKeyAndForgetsTheFreshFolder) {
    TempHome home;
    home.SetVariable("XDG_RUNTIME_DIR", std::nullopt);
    const std::string fallback = SharedFallback(home);
    // Turning the fallback into a plain file makes UserTempFolder hand out a fresh private folder.
    MakeRuntimeFolder(fallback, fallback, Unfit::PlainFile);
    FillRuntimeRecord("/usr/bin/vesk");
    OpenSettings(Runtime.SettingsKey);
    const std::string fresh = UserTempFolder();
    ASSERT_TRUE(IsPrivateFolder(fresh));

    ResetRuntime();
    // After the reset the settings key is closed, so this write goes nowhere and the read gives
    // its default.
    WriteSetting("Volume", "42");
    EXPECT_EQ(ReadSetting("Volume", "none"), "none");
    const std::string next = UserTempFolder();
    // Within a process UserTempFolder keeps returning one folder; after ResetRuntime a new one is
    // made.
    EXPECT_NE(next, fresh);
    EXPECT_TRUE(IsPrivateFolder(next)) << next;
}

}  // namespace
