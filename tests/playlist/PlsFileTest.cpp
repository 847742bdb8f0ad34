// Writing and reading PLS files: kept lines, paths, links, modes, failures, hostile input.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "playlist/PlsFile.h"
#include "support/TempHome.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempHome;
using testsupport::WriteFile;

using namespace std::string_literals;

// The folder that leading "./" and ".\\" paths are rewritten against when written. Its trailing
// '/' is what separates it from the rest of the path.
const std::string kAppFolder = "/opt/vesk/";

// Each entry is path, title and length, in the order the file's keys use them.
PlaylistSnapshot ThreeEntries() {
    return {{"/music/a.mp3", "Artist - Song", "0:03:45"},
            {"/music/b.ogg", "b.ogg", "0:01:02"},
            {"/video/c.avi", "c.avi", "1:02:05"}};
}

// Entry names are returned in readdir order, unsorted, so tests compare them only with one-name
// lists or by count. A folder that cannot be opened gives an empty list.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

class PlsFileTest : public testing::Test {
protected:
    TempHome home;
    std::string Folder() { return home.Path("lists"); }
    std::string File(const std::string& name) { return Folder() + "/" + name; }
    // Each test gets a fresh TempHome. The mkdir is asserted, so a "lists" folder left over from
    // an earlier run would fail the test here.
    void SetUp() override { ASSERT_EQ(mkdir(Folder().c_str(), 0755), 0); }
};

TEST_F(PlsFileTest, EmptyPlaylistIntoNewFile) {
    PlsSaveResult result = WritePlsPlaylist(File("empty.pls"), {}, kAppFolder);
    EXPECT_EQ(result.outcome, PlsSaveResult::Outcome::Written);
    // Even with no entries, the header and a count of 0 are written. Lines end in "\r\n", and keys
    // and values are joined with " = ".
    EXPECT_EQ(ReadFile(File("empty.pls")), "[playlist]\r\nnumberofentries = 0\r\n");
}

TEST_F(PlsFileTest, ThreeEntriesIntoNewFile) {
    PlsSaveResult result = WritePlsPlaylist(File("three.pls"), ThreeEntries(), kAppFolder);
    EXPECT_EQ(result.outcome, PlsSaveResult::Outcome::Written);
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(ReadFile(File("three.pls")),
              "[playlist]\r\nnumberofentries = 3\r\n"
              "file1 = /music/a.mp3\r\ntitle1 = Artist - Song\r\nlength1 = 0:03:45\r\n"
              "file2 = /music/b.ogg\r\ntitle2 = b.ogg\r\nlength2 = 0:01:02\r\n"
              "file3 = /video/c.avi\r\ntitle3 = c.avi\r\nlength3 = 1:02:05\r\n");
    // Only the target is in the folder afterwards, so no temporary file is left beside it.
    EXPECT_EQ(FolderNames(Folder()), std::vector<std::string>{"three.pls"});
}

// Writing three entries over a file of ten replaces the count and keys 1 to 3 only. Keys 4 to 10
// survive in the text, but the reader honours numberofentries and returns just three paths.
TEST_F(PlsFileTest, ShorterPlaylistOverLongerFileKeepsOldKeys) {
    PlaylistSnapshot ten;
    for (int i = 1; i <= 10; ++i) {
        ten.push_back({"/old/" + std::to_string(i) + ".mp3", "T" + std::to_string(i), "0:00:0" +
                       std::to_string(i % 10)});
    }
    ASSERT_EQ(WritePlsPlaylist(File("list.pls"), ten, kAppFolder).outcome,
              PlsSaveResult::Outcome::Written);
    ASSERT_EQ(WritePlsPlaylist(File("list.pls"), ThreeEntries(), kAppFolder).outcome,
              PlsSaveResult::Outcome::Written);
    const std::string text = ReadFile(File("list.pls"));
    EXPECT_NE(text.find("numberofentries = 3\r\n"), std::string::npos);
    EXPECT_NE(text.find("file1 = /music/a.mp3\r\n"), std::string::npos);
    EXPECT_NE(text.find("file4 = /old/4.mp3\r\ntitle4 = T4\r\nlength4 = 0:00:04\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("file10 = /old/10.mp3\r\n"), std::string::npos);
    EXPECT_EQ(ReadPlsFileList(File("list.pls")),
              (std::vector<std::string>{"/music/a.mp3", "/music/b.ogg", "/video/c.avi"}));
}

TEST_F(PlsFileTest, ExistingFileKeepsItsOtherLines) {
    WriteFile(File("kept.pls"),
              "top line\r\n; about\r\n[other]\r\nx=1\r\n\r\n  [PlayList]\r\n"
              "NumberOfEntries=7\r\nFile1 = /old.mp3\r\nVersion=2\r\n;note\r\n[tail]\r\ny = 2\r\n");
    PlaylistSnapshot one = {{"/new.mp3", "New", "0:00:09"}};
    ASSERT_EQ(WritePlsPlaylist(File("kept.pls"), one, kAppFolder).outcome,
              PlsSaveResult::Outcome::Written);
    // Lines outside the group are kept but rewritten: "x=1" becomes "x = 1", ";note" becomes ";
    // note", and the blank line goes. The group header keeps its spelling but loses its leading
    // blanks. The existing count and file1 keys are replaced in place with lowercase keys. Version
    // stays, and the new title1 and length1 keys are added at the end of the group, just before
    // [tail].
    EXPECT_EQ(ReadFile(File("kept.pls")),
              "top line\r\n; about\r\n[other]\r\nx = 1\r\n[PlayList]\r\n"
              "numberofentries = 1\r\nfile1 = /new.mp3\r\nVersion = 2\r\n; note\r\n"
              "title1 = New\r\nlength1 = 0:00:09\r\n[tail]\r\ny = 2\r\n");
}

TEST_F(PlsFileTest, DotPathsWrittenFromProgramFolder) {
    PlaylistSnapshot entries = {{"./clips/a.avi", "a", "0:00:01"},
                                {".\\clips\\b.avi", "b", "0:00:02"},
                                {"../up.mp3", "c", "0:00:03"},
                                {".hidden.mp3", "d", "0:00:04"},
                                {"clips/rel.mp3", "e", "0:00:05"}};
    ASSERT_EQ(WritePlsPlaylist(File("dots.pls"), entries, kAppFolder).outcome,
              PlsSaveResult::Outcome::Written);
    // Only a leading "./" or ".\\" is replaced by the program folder, and backslashes after it are
    // kept. "../", ".hidden" and plain relative paths are written as given.
    EXPECT_EQ(ReadPlsFileList(File("dots.pls")),
              (std::vector<std::string>{"/opt/vesk/clips/a.avi", "/opt/vesk/clips\\b.avi",
                                        "../up.mp3", ".hidden.mp3", "clips/rel.mp3"}));
}

TEST_F(PlsFileTest, ByteOrderMarkKeptAndValuesWrittenAsBytes) {
    WriteFile(File("bom.pls"), "\xEF\xBB\xBF[playlist]\r\nnumberofentries=0\r\n");
    PlaylistSnapshot entries = {{"/m/caf\xC3\xA9.mp3", "Caf\xC3\xA9", "0:00:01"},
                                {"/m/\xE9t\xE9.mp3", "Latin-1 \xE9", "0:00:02"}};
    ASSERT_EQ(WritePlsPlaylist(File("bom.pls"), entries, kAppFolder).outcome,
              PlsSaveResult::Outcome::Written);
    const std::string text = ReadFile(File("bom.pls"));
    // The byte order mark is kept but ends up on a line of its own: the first five bytes are the
    // mark and "\r\n".
    EXPECT_EQ(text.substr(0, 5), "\xEF\xBB\xBF\r\n");
    // Values are copied byte for byte, so UTF-8 and non-UTF-8 bytes both read back unchanged.
    EXPECT_NE(text.find("file1 = /m/caf\xC3\xA9.mp3\r\n"), std::string::npos);
    EXPECT_NE(text.find("file2 = /m/\xE9t\xE9.mp3\r\ntitle2 = Latin-1 \xE9\r\n"),
              std::string::npos);
    EXPECT_EQ(ReadPlsFileList(File("bom.pls")),
              (std::vector<std::string>{"/m/caf\xC3\xA9.mp3", "/m/\xE9t\xE9.mp3"}));
}

TEST_F(PlsFileTest, LineBreaksInPathsSkippedAndNoted) {
    PlaylistSnapshot entries = {{"/m/a.mp3", "A", "0:00:01"},
                                {"/m/evil\nfile5 = /etc/passwd.mp3", "B", "0:00:02"},
                                {"/m/cr\r.mp3", "C", "0:00:03"},
                                {"/m/d.mp3", "two\r\nlines\nfile9 = x", "0:00:04"}};
    PlsSaveResult result = WritePlsPlaylist(File("breaks.pls"), entries, kAppFolder);
    ASSERT_EQ(result.outcome, PlsSaveResult::Outcome::Written);
    // A path holding CR or LF is skipped entirely and listed in skippedPaths. The rest are
    // renumbered with no gap, so d.mp3 becomes file2.
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(result.skippedPaths,
              (std::vector<std::string>{"/m/evil\nfile5 = /etc/passwd.mp3", "/m/cr\r.mp3"}));
    // In titles, each CR and LF is replaced by a space instead, so "two\r\nlines" becomes "two
    // lines". No value can start a key line of its own.
    EXPECT_EQ(ReadFile(File("breaks.pls")),
              "[playlist]\r\nnumberofentries = 2\r\n"
              "file1 = /m/a.mp3\r\ntitle1 = A\r\nlength1 = 0:00:01\r\n"
              "file2 = /m/d.mp3\r\ntitle2 = two  lines file9 = x\r\nlength2 = 0:00:04\r\n");
}

TEST_F(PlsFileTest, UnwritableTargetsLeftAlone) {
    WriteFile(File("readonly.pls"), "[playlist]\r\nnumberofentries = 5\r\n");
    ASSERT_EQ(chmod(File("readonly.pls").c_str(), 0444), 0);
    ASSERT_EQ(mkdir(File("folder.pls").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(File("pipe.pls").c_str(), 0644), 0);
    // A read-only file, a folder, a FIFO and a path under a missing folder must all fail.
    for (const std::string name : {"readonly.pls", "folder.pls", "pipe.pls", "missing/x.pls"}) {
        PlsSaveResult result = WritePlsPlaylist(File(name), ThreeEntries(), kAppFolder);
        EXPECT_EQ(result.outcome, PlsSaveResult::Outcome::Failed) << name;
    }
    EXPECT_EQ(WritePlsPlaylist("", ThreeEntries(), kAppFolder).outcome,
              PlsSaveResult::Outcome::Failed);
    // The failed write left the read-only file's content as it was.
    EXPECT_EQ(ReadFile(File("readonly.pls")), "[playlist]\r\nnumberofentries = 5\r\n");
    EXPECT_EQ(FolderNames(Folder()).size(), 3u);  // no temporary files left
    // Reading a pipe named like a playlist returns at once instead of waiting for a writer.
    EXPECT_TRUE(ReadPlsFileList(File("pipe.pls")).empty());
    EXPECT_TRUE(ReadPlsFileList(File("folder.pls")).empty());
}

TEST_F(PlsFileTest, StopBeforeRenameLeavesTargetUnchanged) {
    WriteFile(File("stop.pls"), "[playlist]\r\nnumberofentries = 1\r\nfile1 = /keep.mp3\r\n");
    std::stop_source stop;
    // A stop is already requested before the call. The result is Abandoned, the old text stays,
    // and no temporary file remains.
    stop.request_stop();
    PlsSaveResult result =
        WritePlsPlaylist(File("stop.pls"), ThreeEntries(), kAppFolder, stop.get_token());
    EXPECT_EQ(result.outcome, PlsSaveResult::Outcome::Abandoned);
    EXPECT_EQ(ReadFile(File("stop.pls")),
              "[playlist]\r\nnumberofentries = 1\r\nfile1 = /keep.mp3\r\n");
    EXPECT_EQ(FolderNames(Folder()), std::vector<std::string>{"stop.pls"});
}

TEST_F(PlsFileTest, ModeKeptAndSymlinkWrittenThrough) {
    WriteFile(File("real.pls"), "[playlist]\r\n");
    ASSERT_EQ(chmod(File("real.pls").c_str(), 0640), 0);
    ASSERT_EQ(symlink("real.pls", File("link.pls").c_str()), 0);
    ASSERT_EQ(WritePlsPlaylist(File("link.pls"), ThreeEntries(), kAppFolder).outcome,
              PlsSaveResult::Outcome::Written);
    struct stat info {};
    ASSERT_EQ(lstat(File("link.pls").c_str(), &info), 0);
    // The link is still a link after the write, so the new text went to the file it points to.
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(File("real.pls").c_str(), &info), 0);
    // The mask keeps only the permission and special bits. The target's mode 0640 survives the
    // write.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadPlsFileList(File("real.pls")).size(), 3u);
}

TEST_F(PlsFileTest, DanglingSymlinksAreWrittenThroughToTheirTarget) {
    ASSERT_EQ(mkdir(File("sub").c_str(), 0755), 0);
    // Relative to the link's own folder, through a second link.
    ASSERT_EQ(symlink("sub/new.pls", File("hop.pls").c_str()), 0);
    ASSERT_EQ(symlink("hop.pls", File("link.pls").c_str()), 0);
    ASSERT_EQ(WritePlsPlaylist(File("link.pls"), ThreeEntries(), kAppFolder).outcome,
              PlsSaveResult::Outcome::Written);
    struct stat info {};
    ASSERT_EQ(lstat(File("link.pls").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadPlsFileList(File("sub/new.pls")).size(), 3u);

    ASSERT_EQ(symlink("loop-b.pls", File("loop-a.pls").c_str()), 0);
    ASSERT_EQ(symlink("loop-a.pls", File("loop-b.pls").c_str()), 0);
    const PlsSaveResult loop = WritePlsPlaylist(File("loop-a.pls"), ThreeEntries(), kAppFolder);
    // Two links pointing at each other never reach a file, so the write fails and the result
    // carries a reason.
    EXPECT_EQ(loop.outcome, PlsSaveResult::Outcome::Failed);
    EXPECT_FALSE(loop.reason.empty());
}

TEST_F(PlsFileTest, NamesOfAnyAllowedLengthAreWritten) {
    for (size_t length : {248u, 251u, 255u}) {
        // The name has length - 4 letters plus ".pls", which makes it exactly length bytes. 255 is
        // the usual per-name limit on Linux file systems.
        const std::string name = std::string(length - 4, 'n') + ".pls";
        const PlsSaveResult result = WritePlsPlaylist(File(name), ThreeEntries(), kAppFolder);
        EXPECT_EQ(result.outcome, PlsSaveResult::Outcome::Written) << length << " " << result.reason;
        EXPECT_EQ(ReadPlsFileList(File(name)).size(), 3u) << length;
    }
}

TEST_F(PlsFileTest, FailuresCarryTheSystemsReason) {
    ASSERT_EQ(mkdir(File("folder.pls").c_str(), 0755), 0);
    const struct {
        std::string file;
        const char* reason;
    } cases[] = {
        {File("missing/x.pls"), "No such file or directory"},
        {File("folder.pls"), "Is a directory"},
    };
    for (const auto& c : cases) {
        const PlsSaveResult result = WritePlsPlaylist(c.file, ThreeEntries(), kAppFolder);
        EXPECT_EQ(result.outcome, PlsSaveResult::Outcome::Failed) << c.file;
        // The reason must equal the system's error text exactly, here the texts for a missing
        // folder and for a folder given as the file.
        EXPECT_EQ(result.reason, c.reason) << c.file;
    }
}

TEST(ParsePlsInteger, DecimalPrefixSaturated) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"3", 3},           {"+12", 12},        {"-4", -4},          {"0", 0},
        {"abc", 0},         {"", 0},            {"7abc", 7},         {" 5", 0},
        {"2147483647", INT32_MAX},              {"2147483648", INT32_MAX},
        {"99999999999999999999", INT32_MAX},    {"-99999999999", INT32_MIN},
        {"-", 0},           {"0x10", 0},
    };
    // Parsing reads an optional sign and then decimal digits up to the first non-digit. Leading
    // blanks are not skipped, so " 5" gives 0. "0x10" stops at the 'x' and gives 0. Values beyond
    // int32_t are clamped to INT32_MAX or INT32_MIN.
    for (const Case& c : cases) EXPECT_EQ(ParsePlsInteger(c.text), c.value) << c.text;
}

TEST_F(PlsFileTest, ReadingHandWrittenAndHostileFiles) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> paths;
    };
    // A 6 MiB line checks that a value is read whole, with no cut-off length.
    const std::string longLine(6 * 1024 * 1024, 'x');
    const Case cases[] = {
        {"hand written", "[PlayList]\nNumberOfEntries=2\nFile1=/a.mp3\nFile2=/b.mp3\n",
         {"/a.mp3", "/b.mp3"}},
        {"huge count", "[playlist]\nnumberofentries=2147483647\nfile3=/c\nfile1=/a\n",
         {"/a", "/c"}},
        {"count limits", "[playlist]\nnumberofentries=2\nfile1=/a\nfile2=/b\nfile3=/c\n",
         {"/a", "/b"}},
        {"negative count", "[playlist]\nnumberofentries=-3\nfile1=/a\n", {}},
        {"count not a number", "[playlist]\nnumberofentries=many\nfile1=/a\n", {}},
        {"no count", "[playlist]\nfile1=/a\n", {}},
        {"missing group", "[other]\nnumberofentries=1\nfile1=/a\n", {}},
        {"duplicate keys", "[playlist]\nnumberofentries=1\nfile1=/first\nfile1=/second\n",
         {"/first"}},
        {"leading zeros are other keys", "[playlist]\nnumberofentries=2\nfile01=/z\nfile2=/b\n",
         {"/b"}},
        {"zero byte ends a value",
         "[playlist]\nnumberofentries=1\nfile1=/a.mp3\0tail\n"s, {"/a.mp3"}},
        {"multi-megabyte line",
         "[playlist]\nnumberofentries=2\nfile1=/" + longLine + "\nfile2=/b\n",
         {"/" + longLine, "/b"}},
        {"trailing blanks trimmed", "[playlist]\nnumberofentries=1\nfile1=  /a b.mp3 \t\n",
         {"/a b.mp3"}},
        {"empty file", "", {}},
    };
    // The cases show how the reader behaves. The group name and keys match without regard to case.
    // Paths come back ordered by key number, not by their order in the file. A negative,
    // non-numeric or missing count gives no paths. For a repeated key the first value wins, and
    // "file01" is not "file1". A NUL byte ends a value; the "s" suffix keeps that NUL in the
    // literal. Blanks and tabs at both ends of a value are trimmed.
    for (const Case& c : cases) {
        WriteFile(File("in.pls"), c.text);
        EXPECT_EQ(ReadPlsFileList(File("in.pls")), c.paths) << c.name;
    }
    // A missing file reads as an empty list, just like an empty file.
    EXPECT_TRUE(ReadPlsFileList(File("does-not-exist.pls")).empty());
}

TEST_F(PlsFileTest, BinaryGarbageReadsWithoutHarm) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20; ++round) {
        std::string garbage(64 * 1024, '\0');
        for (char& c : garbage) c = static_cast<char>(byte(rng));
        // On odd rounds a valid header with the largest count comes first, so the random bytes are
        // read as keys of the group.
        if (round % 2) garbage = "[playlist]\nnumberofentries=2147483647\n" + garbage;
        WriteFile(File("garbage.pls"), garbage);
        for (const std::string& path : ReadPlsFileList(File("garbage.pls"))) {
            // No path that is read may carry a NUL byte, whatever the input.
            EXPECT_EQ(path.find('\0'), std::string::npos);
        }
        // Saving over garbage keeps it readable as a playlist.
        ASSERT_EQ(WritePlsPlaylist(File("garbage.pls"), ThreeEntries(), kAppFolder).outcome,
                  PlsSaveResult::Outcome::Written);
        // Writing over the garbage must give a file that reads back as exactly three entries.
        EXPECT_EQ(ReadPlsFileList(File("garbage.pls")).size(), 3u) << round;
    }
}

}  // namespace
