// The desktop set-up's file chores: folders, reads, atomic replacement, quiet helper programs.
#include "typebind/UserFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TempHome.h"

namespace typebind {
namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Keeps the permission bits including setuid, setgid and sticky; if stat fails, info stays zeroed
// and the result is 0, which fails any expected mode.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class UserFilesTest : public ::testing::Test {
protected:
    testsupport::TempHome home;
};

// Missing parents are created with mode 0700, and a second call on an existing folder still
// succeeds. A plain file anywhere on the path, whether as a parent or as the target itself, makes
// the call fail.
TEST_F(UserFilesTest, MakeFoldersCreatesTheMissingParents) {
    const std::string folder = home.Path("data/icons/hicolor/48x48/apps");
    EXPECT_TRUE(MakeFolders(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(ModeOf(home.Path("data/icons")), 0700u);
    EXPECT_TRUE(MakeFolders(folder));  // already there
    WriteFile(home.Path("plain"), "x");
    EXPECT_FALSE(MakeFolders(home.Path("plain/below")));
    EXPECT_FALSE(MakeFolders(home.Path("plain")));
}

// A missing file reads as an empty string, while a path that exists but cannot be read as a file
// (here the temp home's data folder) gives nullopt.
TEST_F(UserFilesTest, ReadTellsAMissingFileFromAnUnreadableOne) {
    WriteFile(home.Path("list"), "a=b\n");
    EXPECT_EQ(ReadFileIfPresent(home.Path("list")), "a=b\n");
    EXPECT_EQ(ReadFileIfPresent(home.Path("missing")), "");
    EXPECT_EQ(ReadFileIfPresent(home.Path("data")), std::nullopt);  // a folder
}

// The existing file keeps 0600 although 0644 is passed; the mode applies only to a newly created
// file. The listing afterwards must show only the temp home's own folders plus the two files, so
// no temporary sibling is left.
TEST_F(UserFilesTest, ReplaceKeepsTheModeOfAnExistingFileAndSetsItOnANewOne) {
    WriteFile(home.Path("old"), "before");
    chmod(home.Path("old").c_str(), 0600);
    EXPECT_TRUE(ReplaceFile(home.Path("old"), "after", 0644));
    EXPECT_EQ(ReadFile(home.Path("old")), "after");
    EXPECT_EQ(ModeOf(home.Path("old")), 0600u);
    EXPECT_TRUE(ReplaceFile(home.Path("new"), "fresh", 0644));
    EXPECT_EQ(ModeOf(home.Path("new")), 0644u);
    // No temporary file is left behind.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home.Root())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"config", "data", "home", "new", "old", "runtime", "tmp"}));
}

// Replacing through a symbolic link writes the link's target and leaves the link itself in place.
TEST_F(UserFilesTest, ReplaceWritesThroughASymbolicLinkAndKeepsTheLink) {
    std::filesystem::create_directories(home.Path("dotfiles"));
    WriteFile(home.Path("dotfiles/mimeapps.list"), "old\n");
    symlink(home.Path("dotfiles/mimeapps.list").c_str(), home.Path("config/mimeapps.list").c_str());
    EXPECT_TRUE(ReplaceFile(home.Path("config/mimeapps.list"), "new\n", 0644));
    EXPECT_TRUE(std::filesystem::is_symlink(home.Path("config/mimeapps.list")));
    EXPECT_EQ(ReadFile(home.Path("dotfiles/mimeapps.list")), "new\n");
}

// Replacing a folder fails without touching its contents, and no "taken."-prefixed temporary file
// remains next to it.
TEST_F(UserFilesTest, ReplaceFailsOverAFolderAndLeavesItAlone) {
    std::filesystem::create_directories(home.Path("taken/inside"));
    EXPECT_FALSE(ReplaceFile(home.Path("taken"), "text", 0644));
    EXPECT_TRUE(std::filesystem::is_directory(home.Path("taken/inside")));
    for (const auto& entry : std::filesystem::directory_iterator(home.Root())) {
        EXPECT_EQ(entry.path().filename().string().rfind("taken.", 0), std::string::npos)
            << entry.path();
    }
}

// Success means the program ran and exited with status 0; a non-zero exit, a program that cannot
// be found, and an empty argument list all give false. In the sh case the path after the script
// becomes $0, so the redirect writes "made" there.
TEST_F(UserFilesTest, RunQuietlyReportsTheProgramsOutcome) {
    EXPECT_TRUE(RunQuietly({"true"}));
    EXPECT_FALSE(RunQuietly({"false"}));
    EXPECT_FALSE(RunQuietly({"no-such-program-for-typebind"}));
    EXPECT_FALSE(RunQuietly({}));
    EXPECT_TRUE(RunQuietly({"sh", "-c", "echo made > \"$0\"", home.Path("out")}));
    EXPECT_EQ(ReadFile(home.Path("out")), "made\n");
}

}  // namespace
}  // namespace typebind
