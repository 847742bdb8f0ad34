// mimeapps.list edited to put the player first, keeping everything else, and lists read back.
#include "typebind/MimeAppsList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace typebind {
namespace {

using ::testing::ElementsAre;

// The name becomes the suffix of the test instance, before is the file as read, types are the
// types to prefer, and after is the exact text expected back.
struct ListCase {
    const char* name;
    std::string before;
    std::vector<std::string> types;
    std::string after;
};

class PreferApplicationTest : public ::testing::TestWithParam<ListCase> {};

// The application is always "vesk.desktop", so each case differs only in its input text and types.
TEST_P(PreferApplicationTest, PutsThePlayerFirstAndKeepsEverythingElse) {
    EXPECT_EQ(PreferApplication(GetParam().before, "vesk.desktop", GetParam().types),
              GetParam().after);
}

// The cases show the rules. An empty file gets both groups, Default Applications first, separated
// by a blank line. Existing applications stay behind the player, and a line written as "a = x;y"
// comes back without the blanks and with a closing semicolon. Types that are new to a group are
// appended at the end of that group, before its blank line. Removed Associations is never edited,
// and a player listed there does not count as present. A player already listed later in a line
// moves to the front only once. A line that already starts with the player stays exactly as
// written. A last line without a newline gets one before anything is appended.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferApplicationTest,
    ::testing::Values(
        ListCase{"EmptyFile",
                 "",
                 {"audio/mpeg", "video/x-msvideo"},
                 "[Default Applications]\n"
                 "audio/mpeg=vesk.desktop;\n"
                 "video/x-msvideo=vesk.desktop;\n"
                 "\n"
                 "[Added Associations]\n"
                 "audio/mpeg=vesk.desktop;\n"
                 "video/x-msvideo=vesk.desktop;\n"},
        ListCase{"OtherApplicationsStayBehindThePlayer",
                 "# my choices\n"
                 "[Default Applications]\n"
                 "audio/mpeg=other.desktop;\n"
                 "text/plain=editor.desktop;\n"
                 "\n"
                 "[Added Associations]\n"
                 "audio/mpeg = other.desktop;third.desktop\n"
                 "\n"
                 "[Removed Associations]\n"
                 "audio/ogg=old.desktop;\n",
                 {"audio/mpeg", "audio/ogg"},
                 "# my choices\n"
                 "[Default Applications]\n"
                 "audio/mpeg=vesk.desktop;other.desktop;\n"
                 "text/plain=editor.desktop;\n"
                 "audio/ogg=vesk.desktop;\n"
                 "\n"
                 "[Added Associations]\n"
                 "audio/mpeg=vesk.desktop;other.desktop;third.desktop;\n"
                 "audio/ogg=vesk.desktop;\n"
                 "\n"
                 "[Removed Associations]\n"
                 "audio/ogg=old.desktop;\n"},
        ListCase{"PlayerListedLaterMovesToTheFrontOnce",
                 "[Added Associations]\n"
                 "audio/mpeg=other.desktop;vesk.desktop;\n"
                 "[Default Applications]\n"
                 "audio/mpeg=vesk.desktop\n",
                 {"audio/mpeg"},
                 "[Added Associations]\n"
                 "audio/mpeg=vesk.desktop;other.desktop;\n"
                 "[Default Applications]\n"
                 "audio/mpeg=vesk.desktop\n"},
        ListCase{"MissingGroupIsAppendedAfterABlankLine",
                 "[Default Applications]\n"
                 "image/png=viewer.desktop;",
                 {"audio/mpeg"},
                 "[Default Applications]\n"
                 "image/png=viewer.desktop;\n"
                 "audio/mpeg=vesk.desktop;\n"
                 "\n"
                 "[Added Associations]\n"
                 "audio/mpeg=vesk.desktop;\n"},
        ListCase{"KeysOfOtherGroupsAreNotTaken",
                 "[Removed Associations]\n"
                 "audio/mpeg=vesk.desktop;\n"
                 "[Default Applications]\n"
                 "[Added Associations]\n",
                 {"audio/mpeg"},
                 "[Removed Associations]\n"
                 "audio/mpeg=vesk.desktop;\n"
                 "[Default Applications]\n"
                 "audio/mpeg=vesk.desktop;\n"
                 "[Added Associations]\n"
                 "audio/mpeg=vesk.desktop;\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Running the edit again on its own output must return identical text, including for a type that
// was new the first time.
TEST(PreferApplicationTest, SecondRunChangesNothing) {
    const std::string once = PreferApplication(
        "[Default Applications]\naudio/mpeg=other.desktop;\n", "vesk.desktop",
        {"audio/mpeg", "audio/x-mod"});
    EXPECT_EQ(PreferApplication(once, "vesk.desktop", {"audio/mpeg", "audio/x-mod"}), once);
}

// Only the first line for the type inside the named group counts, so d.desktop is ignored. Blanks
// around the names are trimmed and the empty piece after the final semicolon is dropped. A type
// that is absent, or a group that is absent, yields an empty list.
TEST(ApplicationsForTest, ReadsTheFirstLineOfTheTypeInTheGroup) {
    const std::string text =
        "[Added Associations]\n"
        "audio/mpeg=a.desktop;\n"
        "[Default Applications]\n"
        "audio/mpeg = b.desktop; c.desktop ;\n"
        "audio/mpeg=d.desktop;\n";
    EXPECT_THAT(ApplicationsFor(text, kDefaultApplicationsGroup, "audio/mpeg"),
                ElementsAre("b.desktop", "c.desktop"));
    EXPECT_THAT(ApplicationsFor(text, kAddedAssociationsGroup, "audio/mpeg"),
                ElementsAre("a.desktop"));
    EXPECT_THAT(ApplicationsFor(text, kDefaultApplicationsGroup, "audio/ogg"), ElementsAre());
    EXPECT_THAT(ApplicationsFor(text, "Removed Associations", "audio/mpeg"), ElementsAre());
}

}  // namespace
}  // namespace typebind
