// The folder walk: joined paths, depth-first order, links and loops, large and unreadable folders.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "MediaFixtures.h"
#include "playlist/BFF.h"
#include "playlist/PlayerMediaTypes.h"
#include "playlist/PlaylistModel.h"
#include "support/TempHome.h"

namespace {

using playlisttest::CopyFixture;
using playlisttest::MakeFolders;
using playlisttest::PlaylistPaths;
using testsupport::WriteFile;

// The names of a folder in the order the file system lists them.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

// Collects each path WalkFolder reports, in the order it reports them; `recurse` is passed through
// unchanged.
std::vector<std::string> Walk(const std::string& path, int recurse) {
    std::vector<std::string> seen;
    WalkFolder(path, recurse, [&seen](const std::string& file) { seen.push_back(file); });
    return seen;
}

TEST(JoinScanPath, OneSeparatorAndLeadingDoubleKept) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    };
    // A separator is added only when the folder lacks one, and runs of separators collapse to one.
    // A leading "//" is kept, and a backslash counts as an ordinary character.
    const Case cases[] = {
        {"/music", "a.mp3", "/music/a.mp3"},
        {"/music/", "a.mp3", "/music/a.mp3"},
        {"/", "a.mp3", "/a.mp3"},
        {"//server/share", "a.mp3", "//server/share/a.mp3"},
        {"//server/share/", "a.mp3", "//server/share/a.mp3"},
        {"/music//sub//", "a.mp3", "/music/sub/a.mp3"},
        {"music", "a.mp3", "music/a.mp3"},
        {"a\\b", "c", "a\\b/c"},
    };
    // Each case is reported with its own inputs through EXPECT_EQ, so one failing join does not
    // hide the rest.
    for (const Case& c : cases) EXPECT_EQ(JoinScanPath(c.folder, c.name), c.joined);
}

class ScanFolderTest : public testing::Test {
protected:
    testsupport::TempHome home;
    std::string music;
    // Each test starts with Music/a.wav, Music/b.txt and Music/Sub/c.ogg, media types created and
    // an empty playlist. TearDown empties the playlist again so no entries carry into the next
    // test.
    void SetUp() override {
        music = home.Path("Music");
        MakeFolders(music + "/Sub");
        CopyFixture("tone.wav", music + "/a.wav");
        WriteFile(music + "/b.txt", "not media");
        CopyFixture("tone.ogg", music + "/Sub/c.ogg");
        CreateMediaTypes();
        CreatePlaylist();
    }
    void TearDown() override { CreatePlaylist(); }
};

// Made in an order that is neither the names' nor its reverse, so neither a file system that
// lists in creation order nor one that lists newest first gives the name order by chance.
TEST_F(ScanFolderTest, WalkIsDepthFirstInNameOrder) {
    const std::string top = home.Path("Albums");
    // The names mix case, numbers with and without leading zeros, two subfolders whose names
    // differ only in case or number, and two names that begin with bytes above ASCII.
    const std::vector<std::string> made = {
        "track10.wav", "B.wav", "disc 10/x.wav", "Track2.wav", "disc 1/10.wav", "Zeta.wav",
        "disc 1/9.wav", "a.wav", "Disc 2/z.wav", "track1.wav", "disc 1/1.wav", "track02.wav",
        "\xC3\x84rger.wav", "\xC3\xA4" "b.wav"};
    MakeFolders(top);
    for (const std::string& name : made) {
        const size_t slash = name.find('/');
        if (slash != std::string::npos) MakeFolders(top + "/" + name.substr(0, slash));
        WriteFile(top + "/" + name, "");
    }
    // Case is ignored and runs of digits compare by value: "disc 1/9.wav" comes before "disc
    // 1/10.wav", and "track1" < "Track2" < "track02" < "track10". The files of a subfolder sit
    // where the folder's name sorts among the top-level names. The two names beginning with
    // non-ASCII bytes come last.
    const std::vector<std::string> expected = {
        "a.wav", "B.wav", "disc 1/1.wav", "disc 1/9.wav", "disc 1/10.wav", "Disc 2/z.wav",
        "disc 10/x.wav", "track1.wav", "Track2.wav", "track02.wav", "track10.wav", "Zeta.wav",
        "\xC3\xA4" "b.wav", "\xC3\x84rger.wav"};
    std::vector<std::string> expectedPaths;
    for (const std::string& name : expected) expectedPaths.push_back(top + "/" + name);
    const std::vector<std::string> topByName = {
        "a.wav",      "B.wav",       "disc 1",      "Disc 2",   "disc 10",           "track1.wav",
        "Track2.wav", "track02.wav", "track10.wav", "Zeta.wav", "\xC3\xA4" "b.wav",
        "\xC3\x84rger.wav"};
    // If the file system already listed the top folder in name order, the walk could pass without
    // sorting anything, so the test stops there.
    ASSERT_NE(Listing(top), topByName) << "listed by name already: the test could not tell";
    EXPECT_EQ(Walk(top, 1), expectedPaths);
    // Trailing separators on the start folder must not change the reported paths, which stay top +
    // "/" + name.
    EXPECT_EQ(Walk(top + "/", 1), expectedPaths);
    EXPECT_EQ(Walk(top + "//", 1), expectedPaths);

    std::vector<std::string> topOnly;
    for (const std::string& path : expectedPaths) {
        // "isc " matches both "disc " and "Disc ", so topOnly is the expected list without the
        // subfolder files, which a walk with recurse 0 must skip.
        if (path.find("isc ") == std::string::npos) topOnly.push_back(path);
    }
    EXPECT_EQ(Walk(top, 0), topOnly);

    // The playlist takes them in that order.
    playlisttest::AudioLibrary audio;
    // "A9.wav" must come before "a10.wav": 9 < 10 by value, and the case difference is ignored.
    // ScanFolder with recurse 0 also leaves out Sub/c.ogg and the non-media b.txt.
    for (const char* name : {"b.wav", "a10.wav", "A9.wav"}) {
        CopyFixture("tone.wav", music + "/" + std::string(name));
    }
    ScanFolder(music, 0);
    EXPECT_EQ(PlaylistPaths(), (std::vector<std::string>{music + "/a.wav", music + "/A9.wav",
                                                         music + "/a10.wav", music + "/b.wav"}));
}

TEST_F(ScanFolderTest, AddsMediaFilesWithAndWithoutSubfolders) {
    playlisttest::AudioLibrary audio;
    // A trailing slash on the folder must still give entries joined with a single separator.
    ScanFolder(music + "/", 0);
    EXPECT_EQ(PlaylistPaths(), std::vector<std::string>{music + "/a.wav"});
    CreatePlaylist();
    ScanFolder(music + "/", 1);
    std::vector<std::string> paths = PlaylistPaths();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{music + "/Sub/c.ogg", music + "/a.wav"}));
    // A second scan adds nothing: every path is in the list already.
    ScanFolder(music, 1);
    EXPECT_EQ(Playlist.Count(), 2);
}

TEST_F(ScanFolderTest, HiddenFilesAndLinksToFilesAreEntries) {
    CopyFixture("tone.wav", music + "/.hidden.wav");
    // Relative link targets resolve against the link's own folder, so link.wav points at a.wav
    // while broken.wav points nowhere. The walk is expected to report both, along with the hidden
    // file and b.txt, because it does no media filtering.
    ASSERT_EQ(symlink("a.wav", (music + "/link.wav").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (music + "/broken.wav").c_str()), 0);
    std::vector<std::string> seen = Walk(music, 0);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{music + "/.hidden.wav", music + "/a.wav",
                                              music + "/b.txt", music + "/broken.wav",
                                              music + "/link.wav"}));
}

TEST_F(ScanFolderTest, SymlinkLoopsEndAndEachFolderIsWalkedOnce) {
    // "up" and "self" lead back to Music, and "top" from Sub/Inner leads to Music too. Each of
    // them would loop forever if the walk followed folders by path alone.
    ASSERT_EQ(symlink("..", (music + "/Sub/up").c_str()), 0);
    ASSERT_EQ(symlink(music.c_str(), (music + "/self").c_str()), 0);
    ASSERT_EQ(symlink("Sub", (music + "/alias").c_str()), 0);
    MakeFolders(music + "/Sub/Inner");
    ASSERT_EQ(symlink("../..", (music + "/Sub/Inner/top").c_str()), 0);
    // "Sub" is reached as itself and through "alias": by name, "alias" comes first.
    EXPECT_EQ(Walk(music, 1), (std::vector<std::string>{music + "/a.wav", music + "/alias/c.ogg",
                                                        music + "/b.txt"}));
}

// Two links per level into the next level: 2^depth paths, depth + 1 real folders.
TEST_F(ScanFolderTest, ALatticeOfLinkedFoldersIsWalkedOncePerFolder) {
    // Fourteen levels give 2^14 = 16384 link paths to the deepest folder but only 15 real folders.
    // Expecting 15 reported files means each real folder is walked once, whatever path reaches it.
    constexpr int kDepth = 14;
    const std::string top = home.Path("lattice");
    for (int level = 0; level <= kDepth; ++level) {
        const std::string folder = top + "/" + std::to_string(level);
        MakeFolders(folder);
        WriteFile(folder + "/f.txt", "");
        if (level == kDepth) continue;
        const std::string next = "../" + std::to_string(level + 1);
        ASSERT_EQ(symlink(next.c_str(), (folder + "/a").c_str()), 0);
        ASSERT_EQ(symlink(next.c_str(), (folder + "/b").c_str()), 0);
    }
    const std::vector<std::string> seen = Walk(top + "/0", 1);
    std::set<std::string> real;
    for (const std::string& path : seen) {
        char resolved[PATH_MAX];
        // realpath resolves every link, so `real` counts distinct files, not distinct paths.
        ASSERT_NE(realpath(path.c_str(), resolved), nullptr) << path;
        real.insert(resolved);
    }
    EXPECT_EQ(real.size(), static_cast<size_t>(kDepth + 1));
    EXPECT_EQ(seen.size(), static_cast<size_t>(kDepth + 1));
}

TEST_F(ScanFolderTest, MissingFolderAddsNothing) {
    // Neither a path that does not exist nor a path to a regular file gives any callback.
    EXPECT_TRUE(Walk(home.Path("nothing-here"), 1).empty());
    EXPECT_TRUE(Walk(music + "/a.wav", 1).empty());
    ScanFolder(home.Path("nothing-here"), 1);
    EXPECT_EQ(Playlist.Count(), 0);
}

TEST_F(ScanFolderTest, TenThousandFilesInOneFolder) {
    const std::string crowd = home.Path("crowd");
    MakeFolders(crowd);
    // The walk reports all 10002 files, but ScanFolder is expected to keep only the two media
    // files among them.
    for (int i = 0; i < 10000; ++i) WriteFile(crowd + "/f" + std::to_string(i) + ".txt", "");
    CopyFixture("tone.wav", crowd + "/one.wav");
    CopyFixture("untagged.mp3", crowd + "/two.mp3");
    EXPECT_EQ(Walk(crowd, 0).size(), 10002u);
    playlisttest::AudioLibrary audio;
    ScanFolder(crowd, 0);
    std::vector<std::string> paths = PlaylistPaths();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{crowd + "/one.wav", crowd + "/two.mp3"}));
}

// Root reads every folder, so the walk runs in a child that gives up its rights first.
TEST_F(ScanFolderTest, UnreadableFolderSkipped) {
    // Mode 0755 on the top and Open lets the child read them after it drops to uid 65534. Closed
    // gets mode 0, so it can be neither listed nor entered.
    char tree[] = "/tmp/vesk-scan-XXXXXX";
    ASSERT_NE(mkdtemp(tree), nullptr);
    const std::string top = tree;
    MakeFolders(top + "/Open");
    MakeFolders(top + "/Closed");
    WriteFile(top + "/Open/a.wav", "");
    WriteFile(top + "/Closed/b.wav", "");
    WriteFile(top + "/c.wav", "");
    for (const std::string& p : {top, top + "/Open", top + "/Closed"}) chmod(p.c_str(), 0755);
    chmod((top + "/Closed").c_str(), 0);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The child cannot report through gtest assertions, so it signals failure by exit code: 3 when
    // dropping rights fails, 4 on a short write to the pipe.
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // The group is changed before the user, because after setuid a non-root process can no
        // longer change its group.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        std::string out;
        // The child's paths are joined with newlines and sent through the pipe, since the child
        // does not share the parent's memory.
        WalkFolder(top, 1, [&out](const std::string& f) { out += f + "\n"; });
        if (write(pipeFds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) {
            _exit(4);
        }
        _exit(0);
    }
    // The parent closes its own write end so that read returns 0 once the child exits; with the
    // write end still open, the loop below would block forever.
    close(pipeFds[1]);
    std::string got;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) got.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Closed gets its mode back before RemoveTree so its contents can be listed and deleted.
    chmod((top + "/Closed").c_str(), 0755);
    testsupport::RemoveTree(top);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::vector<std::string> seen;
    // Splits the child's output at each newline; the last path also ends with one, so nothing is
    // left over.
    for (size_t start = 0, end; (end = got.find('\n', start)) != std::string::npos;
         start = end + 1) {
        seen.push_back(got.substr(start, end - start));
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{top + "/Open/a.wav", top + "/c.wav"}));
}

}  // namespace
