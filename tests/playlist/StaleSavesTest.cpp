// Save files an unfinished save left behind: which are stale, and that a save removes them.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "playlist/PlsFile.h"
#include "playlist/StaleSaves.h"
#include "support/TempHome.h"

namespace {

using testsupport::PathExists;
using testsupport::WriteFile;

constexpr time_t kHourSeconds = 3600;

std::vector<std::string> SortedNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// An hour before this process started: what a save killed in an earlier run left.
timespec Earlier() {
    timespec t = ProcessStartTime();
    t.tv_sec -= kHourSeconds;
    return t;
}

// Sets the time a file (or the link itself) was last written.
void SetModified(const std::string& path, timespec when) {
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

void PlantOld(const std::string& path) {
    WriteFile(path, "[playlist]\r\nnumberofentries = 7\r\nfile1 = /half");
    SetModified(path, Earlier());
}

class StaleSavesTest : public testing::Test {
protected:
    testsupport::TempHome home;
    std::string folder;
    void SetUp() override {
        folder = home.Path("lists");
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    }
    std::string In(const std::string& name) const { return folder + "/" + name; }
};

TEST(SaveFileName, OnlyThePrefixAndSixLettersOrDigits) {
    struct Case {
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {".vesk-save.Ab12Cd", true},  {".vesk-save.000000", true},
        {".vesk-save.zzzzzz", true},  {".vesk-save.Ab12C", false},
        {".vesk-save.Ab12Cde", false}, {".vesk-save.Ab-2Cd", false},
        {".vesk-save.Ab 2Cd", false}, {"vesk-save.Ab12Cd", false},
        {".vesk-save.", false},       {".Vesk-save.Ab12Cd", false},
        {"list.pls", false},          {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSaveFileName(c.name), c.matches) << c.name;
}

// The rule on its own, with the file's facts made up: only the user's regular files last
// written before the process started are stale.
TEST(StaleSaveFile, OwnRegularFilesFromBeforeTheStart) {
    const uid_t user = 1000;
    const timespec started{1'700'000'000, 500'000'000};
    struct Case {
        const char* what;
        mode_t type;
        uid_t owner;
        timespec modified;
        bool stale;
    };
    const Case cases[] = {
        {"own, an hour before", S_IFREG, user, {1'699'996'400, 0}, true},
        {"own, a nanosecond before", S_IFREG, user, {1'700'000'000, 499'999'999}, true},
        {"own, at the start", S_IFREG, user, started, false},
        {"own, after the start (a save running now)", S_IFREG, user, {1'700'000'001, 0}, false},
        {"another user's, an hour before", S_IFREG, 1001, {1'699'996'400, 0}, false},
        {"root's, an hour before", S_IFREG, 0, {1'699'996'400, 0}, false},
        {"a folder", S_IFDIR, user, {1'699'996'400, 0}, false},
        {"a link", S_IFLNK, user, {1'699'996'400, 0}, false},
        {"a pipe", S_IFIFO, user, {1'699'996'400, 0}, false},
    };
    for (const Case& c : cases) {
        struct stat info {};
        info.st_mode = c.type | 0600;
        info.st_uid = c.owner;
        info.st_mtim = c.modified;
        EXPECT_EQ(IsStaleSaveFile(info, user, started), c.stale) << c.what;
    }
}

TEST_F(StaleSavesTest, SaveRemovesWhatAKilledSaveLeftAndNothingElse) {
    PlantOld(In(".vesk-save.Ab12Cd"));
    PlantOld(In(".vesk-save.x9Y8z7"));
    // A save running now (this process or another) writes its file after the start.
    WriteFile(In(".vesk-save.NOWnow"), "[playlist]");
    // Other names, and things that are not regular files, stay whatever their age.
    PlantOld(In(".vesk-save.short"));
    PlantOld(In("vesk-save.Ab12Cd"));
    PlantOld(In("old.pls"));
    ASSERT_EQ(mkdir(In(".vesk-save.Folder").c_str(), 0755), 0);
    SetModified(In(".vesk-save.Folder"), Earlier());
    PlantOld(home.Path("kept.txt"));
    ASSERT_EQ(symlink(home.Path("kept.txt").c_str(), In(".vesk-save.LinkIt").c_str()), 0);
    SetModified(In(".vesk-save.LinkIt"), Earlier());
    // Another folder's are not this save's business.
    const std::string other = home.Path("elsewhere");
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    PlantOld(other + "/.vesk-save.Ab12Cd");

    const PlsSaveResult result =
        WritePlsPlaylist(In("list.pls"), {{"/music/a.mp3", "a", "0:00:01"}}, "/opt/vesk/");
    ASSERT_EQ(result.outcome, PlsSaveResult::Outcome::Written);

    EXPECT_EQ(SortedNames(folder),
              (std::vector<std::string>{".vesk-save.Folder", ".vesk-save.LinkIt",
                                        ".vesk-save.NOWnow", ".vesk-save.short", "list.pls",
                                        "old.pls", "vesk-save.Ab12Cd"}));
    EXPECT_TRUE(PathExists(home.Path("kept.txt")));
    EXPECT_TRUE(PathExists(other + "/.vesk-save.Ab12Cd"));
}

// A file in the current folder is saved beside the others there.
TEST_F(StaleSavesTest, SaveByBareNameCleansTheCurrentFolder) {
    PlantOld(In(".vesk-save.Ab12Cd"));
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    const PlsSaveResult result = WritePlsPlaylist("bare.pls", {}, "/opt/vesk/");
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_EQ(result.outcome, PlsSaveResult::Outcome::Written);
    EXPECT_EQ(SortedNames(folder), (std::vector<std::string>{"bare.pls"}));
}

// Whose file it is decides: the same stale file, judged for its owner and for another user.
// A normal user cannot give a file away, so the other user is the one the rule is asked for.
TEST_F(StaleSavesTest, AnotherUsersFilesStay) {
    PlantOld(In(".vesk-save.Ab12Cd"));
    RemoveStaleSaveFiles(folder, geteuid() + 1, ProcessStartTime());
    EXPECT_TRUE(PathExists(In(".vesk-save.Ab12Cd")));
    RemoveStaleSaveFiles(folder, geteuid(), ProcessStartTime());
    EXPECT_FALSE(PathExists(In(".vesk-save.Ab12Cd")));
}

// Where the file can really belong to someone else (as root), a save leaves it too.
TEST_F(StaleSavesTest, ASaveLeavesAFileAnotherUserOwns) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user; "
                        "AnotherUsersFilesStay checks the rule as a normal user";
    }
    PlantOld(In(".vesk-save.Ab12Cd"));
    ASSERT_EQ(lchown(In(".vesk-save.Ab12Cd").c_str(), 65534, 65534), 0);
    SetModified(In(".vesk-save.Ab12Cd"), Earlier());
    ASSERT_EQ(WritePlsPlaylist(In("list.pls"), {}, "/opt/vesk/").outcome,
              PlsSaveResult::Outcome::Written);
    EXPECT_TRUE(PathExists(In(".vesk-save.Ab12Cd")));
}

}  // namespace
