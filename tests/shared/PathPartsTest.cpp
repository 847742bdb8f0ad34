// Path parts by bytes: extensions, file names and case mapping.
#include <gtest/gtest.h>

#include <string>

#include "shared/PathParts.h"

namespace {

// One path with the expected result of each of the three functions named beside its field.
struct PathCase {
    std::string path;
    std::string extension;      // ExtensionPart
    std::string mediaExtension; // MediaExtensionOf
    std::string fileName;       // FileNamePart
};

// ExtensionPart keeps the case while MediaExtensionOf lower-cases it; a dot inside a directory, a
// trailing dot or no dot gives an empty extension, surrounding quotes are removed, and a leading
// dot counts, so ".hidden" gives "hidden".
TEST(PathParts, ExtensionAndFileNameOfPaths) {
    const PathCase cases[] = {
        {"C:\\Music\\Song.MP3", "MP3", "mp3", "Song.MP3"},
        {"/music/Song.MP3", "MP3", "mp3", "Song.MP3"},
        {"archive.mp3\\notes", "", "", "notes"},
        {"/data/archive.mp3/notes", "", "", "notes"},
        {"/videos/movie.AVI", "AVI", "avi", "movie.AVI"},
        {"/a/b.c/noext", "", "", "noext"},
        {"/a/file.tar.gz", "gz", "gz", "file.tar.gz"},
        {"/a/trailingdot.", "", "", "trailingdot."},
        {"\"C:\\x\\a.mp3\"", "mp3", "mp3", "a.mp3"},
        {"\"a.mp3\"", "mp3", "mp3", "a.mp3"},
        {"/a/.hidden", "hidden", "hidden", ".hidden"},
        {"", "", "", ""},
        {"/dir/", "", "", ""},
        {"nodot", "", "", "nodot"},
        // bytes beyond ASCII are never re-encoded; 0xC0..0xDE lower by 0x20
        {"/m/\xC3\xA9t\xC3\xA9.\xC4X", "\xC4X", "\xE4x", "\xC3\xA9t\xC3\xA9.\xC4X"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(ExtensionPart(c.path), c.extension) << c.path;
        EXPECT_EQ(MediaExtensionOf(c.path), c.mediaExtension) << c.path;
        EXPECT_EQ(FileNamePart(c.path), c.fileName) << c.path;
    }
}

TEST(PathParts, CaseMappingTouchesOnlyItsRanges) {
    std::string all;
    // Every byte value 0..255 once, so both mappings are checked over the whole byte range.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::string lower = LowerCaseBytes(all);
    std::string upper = UpperCaseBytes(all);
    ASSERT_EQ(lower.size(), 256u);
    ASSERT_EQ(upper.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        // The ranges are not mirror images: lowering leaves 0xDF unchanged, while upper-casing
        // covers all of 0xE0..0xFF, so 0xFF becomes 0xDF.
        bool lowers = (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE);
        bool uppers = (b >= 'a' && b <= 'z') || b >= 0xE0;
        EXPECT_EQ(static_cast<unsigned char>(lower[b]), lowers ? b + 0x20 : b) << b;
        EXPECT_EQ(static_cast<unsigned char>(upper[b]), uppers ? b - 0x20 : b) << b;
    }
}

}  // namespace
