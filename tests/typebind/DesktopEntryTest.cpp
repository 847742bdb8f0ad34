// The desktop entry: Exec arguments quoted and escaped, the whole text, and the validator.
#include "typebind/DesktopEntry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/TempHome.h"

namespace typebind {
namespace {

using ::testing::HasSubstr;

// Each case pairs one player path with the exact Exec argument expected for it, surrounding quotes
// included.
struct ExecCase {
    std::string path;
    std::string expected;
};

class ExecArgumentTest : public ::testing::TestWithParam<ExecCase> {};

// The expected strings are raw literals, so every backslash shown in them is one real byte of the
// result.
TEST_P(ExecArgumentTest, QuotesAndEscapesAsTheDesktopEntryFormatWants) {
    EXPECT_EQ(ExecArgument(GetParam().path), GetParam().expected);
}

// Worked case: the source "/a\\b/vesk" is the path /a\b/vesk; escaping its backslash gives two,
// and the doubling applied to the whole value gives the four in the expected text. A percent sign
// is only doubled ("100%%"), and the newline byte comes out as the two characters backslash and n.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecArgumentTest,
    ::testing::Values(
        ExecCase{"/opt/vesk/vesk", R"("/opt/vesk/vesk")"},
        ExecCase{"/home/me/My Player/vesk", R"("/home/me/My Player/vesk")"},
        // A quote, a backquote and a dollar get one backslash, doubled again in the value.
        ExecCase{"/a\"b/`c`/$d/vesk", R"("/a\\"b/\\`c\\`/\\$d/vesk")"},
        // A backslash gets one backslash, and both are doubled in the value.
        ExecCase{"/a\\b/vesk", R"("/a\\\\b/vesk")"},
        ExecCase{"/100%/vesk", R"("/100%%/vesk")"},
        ExecCase{"/line\nbreak/vesk", R"("/line\nbreak/vesk")"},
        // Bytes that are not ASCII stand as they are.
        ExecCase{"/caf\xc3\xa9/vesk", "\"/caf\xc3\xa9/vesk\""}));

// rfind with position 0 checks that the text begins with the group header. The Exec line carries
// the quoted path followed by %F, and every type in MimeType, the last one included, ends with a
// semicolon.
TEST(DesktopEntryTextTest, NamesThePlayerItsFilesAndItsTypes) {
    const std::string text = DesktopEntryText("/opt/My Player/vesk", {"audio/mpeg", "video/x-msvideo"});
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_THAT(text, HasSubstr("\nType=Application\n"));
    EXPECT_THAT(text, HasSubstr("\nExec=\"/opt/My Player/vesk\" %F\n"));
    EXPECT_THAT(text, HasSubstr("\nIcon=vesk\n"));
    EXPECT_THAT(text, HasSubstr("\nMimeType=audio/mpeg;video/x-msvideo;\n"));
}

// The path contains quotes, blanks and a dollar sign so that the escaping is exercised. Only an
// exit status of 0 with no output at all passes, so warnings fail the test too; an empty optional
// from WaitForExit means the validator did not end within 20 seconds.
TEST(DesktopEntryTextTest, PassesTheValidator) {
    testsupport::TempHome home;
    const std::string path = home.Path("vesk.desktop");
    testsupport::WriteFile(path, DesktopEntryText("/opt/a \"quoted\" $folder/vesk",
                                                  {"audio/mpeg", "audio/x-mod"}));
    testsupport::ChildProcess validator({"/usr/bin/desktop-file-validate", path}, {},
                                        home.Path("validator.txt"));
    const auto status = validator.WaitForExit(std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << testsupport::ReadFile(home.Path("validator.txt"));
    EXPECT_EQ(testsupport::ReadFile(home.Path("validator.txt")), "");
}

// The packaged file must match InstalledDesktopEntryText byte for byte, and its Exec names the
// bare program rather than an absolute path.
TEST(InstalledDesktopEntryTest, IsTheEntryTheInstalledTreeCarries) {
    const std::string installed =
        testsupport::ReadFile(std::string(VESK_SOURCE_DIR) + "/packaging/vesk.desktop");
    EXPECT_EQ(installed, InstalledDesktopEntryText());
    EXPECT_THAT(installed, HasSubstr("\nExec=vesk %F\n"));
    EXPECT_THAT(installed, HasSubstr("\nCategories=AudioVideo;"));
    EXPECT_THAT(installed, HasSubstr("audio/mpeg;"));
    EXPECT_THAT(installed, HasSubstr("video/x-msvideo;"));
}

}  // namespace
}  // namespace typebind
