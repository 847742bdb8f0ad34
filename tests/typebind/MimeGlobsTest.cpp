// globs2 files: parsed rules, types by extension, and the data folders' order.
#include "typebind/MimeGlobs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempHome.h"

namespace typebind {
namespace {

using ::testing::ElementsAre;

// Of the ten lines only five become rules. Comments, blank lines, lines without fields, a weight
// that is not a number and an empty type are all skipped. A "cs" anywhere in the comma-separated
// flags field marks the rule case-sensitive, and a trailing carriage return is stripped from the
// pattern.
TEST(MimeGlobsTest, ParsesWeightTypePatternAndCaseFlag) {
    const auto rules = ParseGlobs2(
        "# comment line\n"
        "50:audio/mpeg:*.mp3\n"
        "\n"
        "40:application/x-object:*.mod\n"
        "50:text/x-makefile:Makefile:cs\n"
        "10:audio/x-odd:*.Odd:cs,other\n"
        "not a rule\n"
        "abc:audio/bad-weight:*.bad\n"
        "50::*.empty-type\n"
        "50:audio/crlf:*.crlf\r\n");
    ASSERT_EQ(rules.size(), 5u);
    EXPECT_EQ(rules[0].weight, 50);
    EXPECT_EQ(rules[0].mimeType, "audio/mpeg");
    EXPECT_EQ(rules[0].pattern, "*.mp3");
    EXPECT_FALSE(rules[0].caseSensitive);
    EXPECT_EQ(rules[1].weight, 40);
    EXPECT_TRUE(rules[2].caseSensitive);
    EXPECT_EQ(rules[3].pattern, "*.Odd");
    EXPECT_TRUE(rules[3].caseSensitive);
    EXPECT_EQ(rules[4].pattern, "*.crlf");
}

// The extension is given without its dot, and expected holds the types in the order they should be
// returned.
struct ExtensionCase {
    const char* extension;
    std::vector<std::string> expected;
};

class MimeTypesForExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

// The rules are shaped for the cases below. "*.mod" is weighted 50 and 40. "*.OGG" repeats
// audio/ogg in capitals and must not duplicate it. "*.mp3.m3u" must not match mp3. "*mp2"
// outweighs "*.mp2" but is not an extension glob, so it is ignored.
TEST_P(MimeTypesForExtensionTest, TakesTheHighestWeightTypesOfTheExtensionGlob) {
    const auto rules = ParseGlobs2(
        "50:audio/x-mod:*.mod\n"
        "40:application/x-object:*.mod\n"
        "50:audio/ogg:*.ogg\n"
        "50:video/ogg:*.ogg\n"
        "50:audio/ogg:*.OGG\n"
        "50:audio/mpeg:*.MP3\n"
        "50:audio/x-upper-only:*.UPR:cs\n"
        "50:audio/x-lower:*.upr\n"
        "50:audio/x-mpegurl:*.mp3.m3u\n"
        "55:audio/x-star:*mp2\n"
        "50:audio/mp2:*.mp2\n");
    EXPECT_EQ(MimeTypesForExtension(rules, GetParam().extension), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MimeTypesForExtensionTest,
    ::testing::Values(ExtensionCase{"mod", {"audio/x-mod"}},                // weight 40 loses
                      ExtensionCase{"ogg", {"audio/ogg", "video/ogg"}},     // ties kept, once
                      ExtensionCase{"mp3", {"audio/mpeg"}},                 // case-insensitive
                      ExtensionCase{"upr", {"audio/x-lower"}},              // "cs" rule differs
                      ExtensionCase{"mp2", {"audio/mp2"}},                  // only "*.ext" globs
                      ExtensionCase{"xyz", {}}));

// mkdir reports an error for a folder that already exists, and that error is ignored here; the
// parent folder must be made before mime/, which must exist before globs2 is written.
class DataFolderTest : public ::testing::Test {
protected:
    void WriteGlobs(const std::string& folder, const std::string& text) {
        mkdir(folder.c_str(), 0700);
        mkdir((folder + "/mime").c_str(), 0700);
        testsupport::WriteFile(folder + "/mime/globs2", text);
    }

    testsupport::TempHome home;
};

// Relative entries and empty entries in XDG_DATA_DIRS are dropped, and the data home always comes
// first. With both variables unset, the defaults are HOME/.local/share followed by
// /usr/local/share and /usr/share, where HOME is the temporary home's "home" folder.
TEST_F(DataFolderTest, FoldersComeFromTheXdgVariablesInOrder) {
    home.SetVariable("XDG_DATA_DIRS", "/first/share:relative/share::/second/share");
    EXPECT_THAT(DataFolders(), ElementsAre(home.Path("data"), "/first/share", "/second/share"));
    home.SetVariable("XDG_DATA_HOME", std::nullopt);
    home.SetVariable("XDG_DATA_DIRS", std::nullopt);
    EXPECT_THAT(DataFolders(), ElementsAre(home.Path("home") + "/.local/share",
                                           "/usr/local/share", "/usr/share"));
}

// Folders are given most important first, and a folder that does not exist is skipped. The user
// folder's __NOGLOBS__ line removes the system folder's "*.mod" rule for audio/x-mod. The user's
// own "*.xmod" rule for that type survives, and audio/mpeg is unaffected.
TEST_F(DataFolderTest, NoGlobsInAMoreImportantFolderDropsTheTypesRulesBelowIt) {
    const std::string user = home.Path("user");
    const std::string system = home.Path("system");
    WriteGlobs(user, "50:audio/x-mod:__NOGLOBS__\n60:audio/x-mod:*.xmod\n");
    WriteGlobs(system, "50:audio/x-mod:*.mod\n50:audio/mpeg:*.mp3\n");
    const auto rules = LoadGlobRules({user, home.Path("missing"), system});
    EXPECT_THAT(MimeTypesForExtension(rules, "mod"), ElementsAre());
    EXPECT_THAT(MimeTypesForExtension(rules, "xmod"), ElementsAre("audio/x-mod"));
    EXPECT_THAT(MimeTypesForExtension(rules, "mp3"), ElementsAre("audio/mpeg"));
}

}  // namespace
}  // namespace typebind
