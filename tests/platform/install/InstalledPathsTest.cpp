// Companion files found beside a program (a build folder) or in its installed tree.
#include "platform/install/InstalledPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempHome.h"

namespace {

using testsupport::TempHome;

// A tree as `cmake --install` lays it out: bin/ and the companion folder beside it.
class InstalledTree : public ::testing::Test {
protected:
    // bin keeps its trailing slash, so the relative companion folder is simply appended to it;
    // both folders are created up front, so each test only has to write files into them.
    void SetUp() override {
        bin = home.Path("usr/bin/");
        companions = bin + install::CompanionFolderFromBin();
        std::filesystem::create_directories(bin);
        std::filesystem::create_directories(companions);
    }

    TempHome home;
    std::string bin;
    std::string companions;
};

// The relative folder must climb out of bin with "../" and end in '/', so bin plus it plus a file
// name is a usable path; resolving the ".." must still land under usr/, the prefix.
TEST_F(InstalledTree, TheCompanionFolderLiesUnderThePrefixBesideBin) {
    const std::string relative = install::CompanionFolderFromBin();
    ASSERT_FALSE(relative.empty());
    EXPECT_NE(relative.front(), '/') << relative;
    EXPECT_EQ(relative.back(), '/');
    EXPECT_EQ(relative.rfind("../", 0), 0u) << relative;
    const auto resolved = std::filesystem::weakly_canonical(companions);
    EXPECT_EQ(resolved.string().rfind(home.Path("usr/"), 0), 0u) << resolved;
}

TEST_F(InstalledTree, FindsEachCompanionWhereItLies) {
    const struct {
        bool beside;
        bool installed;
        bool expectBeside;
    } cases[] = {
        {true, false, true},    // a build folder
        {false, true, false},   // an installed tree
        {true, true, true},     // beside wins
        {false, false, true},   // nowhere: the path beside, which fails to open as before
    };
    // Both candidates are removed and only the requested ones are written again, so each case
    // starts from its own layout; the contents "beside" and "installed" show which file was found.
    for (const auto& c : cases) {
        std::filesystem::remove(bin + "vesk-errordialog");
        std::filesystem::remove(companions + "vesk-errordialog");
        if (c.beside) testsupport::WriteFile(bin + "vesk-errordialog", "beside");
        if (c.installed) testsupport::WriteFile(companions + "vesk-errordialog", "installed");
        const std::string found = install::FindCompanion(bin, "vesk-errordialog");
        if (c.expectBeside) {
            EXPECT_EQ(found, bin + "vesk-errordialog") << c.beside << c.installed;
        } else {
            // Shown without "bin/../" in it.
            EXPECT_EQ(found, std::filesystem::path(companions + "vesk-errordialog")
                                 .lexically_normal()
                                 .string());
            EXPECT_EQ(found.find(".."), std::string::npos) << found;
            EXPECT_EQ(testsupport::ReadFile(found), "installed");
        }
    }
}

// Only a file counts: a directory of that name in the companion folder is passed over, and the
// path beside bin comes back, as in the nowhere case.
TEST_F(InstalledTree, AFolderOfTheCompanionsNameIsNoCompanion) {
    std::filesystem::create_directories(companions + "vesk-video.so");
    EXPECT_EQ(install::FindCompanion(bin, "vesk-video.so"), bin + "vesk-video.so");
}

// The folder ends in '/', since appending the program's name to it must give the full executable
// path.
TEST(RunningExecutable, IsThisTestProgram) {
    const std::string path = install::RunningExecutablePath();
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "test_installed_paths");
    EXPECT_EQ(install::RunningExecutableFolder() + "test_installed_paths", path);
}

}  // namespace
