// The association tool's run in-process: the question, the store entries, the desktop set-up.
#include "typebind/Typebind.h"

#include <QImage>
#include <algorithm>
#include <functional>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/install/InstalledPaths.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "support/ChildProcess.h"
#include "support/TempHome.h"
#include "typebind/DesktopEntry.h"
#include "typebind/MimeAppsList.h"

namespace typebind {
namespace {

using registry::Root;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Every extension the tool knows, each once, in list order.
const std::vector<std::string> kDistinctExtensions = {
    "3g2",  "3gp",  "3gp2", "aac",   "ac3",  "acc", "aif",  "aifc", "aiff", "asf", "asx",
    "avi",  "bik",  "d2v",  "dat",   "dts",  "dv",  "flc",  "fli",  "flic", "flv", "ifo",
    "it",   "ivf",  "lmsff", "m1a",  "m1v",  "m2a", "m4a",  "mid",  "mo3",  "mod", "mov",
    "mp1",  "mp2",  "mp2v", "mp3",   "mp4",  "mpa", "mpe",  "mpeg", "mpg",  "mpga", "mtm",
    "ogg",  "rec",  "rjt",  "rmj",   "rmp",  "rms", "rmx",  "rsml", "s3m",  "smk", "umx",
    "vob",  "wav",  "wm",   "wma",   "wmp",  "wmv", "xm"};

// The install folder handed to RunTypebind ends in a slash and contains a space, so the expected
// strings append "vesk" to it directly and the command string quotes it, e.g. "/opt/Vesk Player/"
// + "vesk,1" for the icon value.
constexpr char kFolder[] = "/opt/Vesk Player/";
// Per-user key prefix ending in a dot, so kFileExts + "mp3" names the ".mp3" subkey whose
// "Application" value the tests read.
constexpr char kFileExts[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.";

// A small MIME database: the types a desktop would know, with a lower-weighted rival for .mod,
// and types the player cannot play under its own extensions and under extensions only the
// registry table names.
constexpr char kGlobs[] =
    "# test database\n"
    "50:audio/mpeg:*.mp3\n"
    "50:audio/mpeg:*.mpga\n"
    "50:video/x-msvideo:*.avi\n"
    "50:audio/x-mod:*.mod\n"
    "40:application/x-object:*.mod\n"
    "50:audio/x-mod:*.mtm\n"
    "50:audio/ogg:*.ogg\n"
    "50:video/ogg:*.ogg\n"
    "50:audio/x-flac+ogg:*.ogg\n"
    "50:audio/mp2:*.mp2\n"
    "50:video/mpeg:*.mp2\n"
    "50:video/mp4:*.mp4\n"
    "50:video/quicktime:*.mov\n"
    "50:audio/midi:*.mid\n"
    "50:image/png:*.png\n"
    "50:audio/flac:*.flac\n";
// The player's extensions in list order (avi, mod, mp2, mp3, mtm, ogg), the types it plays.
const std::vector<std::string> kExpectedTypes = {"video/x-msvideo", "audio/x-mod", "audio/mp2",
                                                 "audio/mpeg", "audio/ogg"};
// Known to the database, but not what the player plays.
const std::vector<std::string> kUnplayableTypes = {"video/ogg",       "audio/x-flac+ogg",
                                                   "video/mpeg",      "video/mp4",
                                                   "video/quicktime", "audio/midi"};

// Gives a value only when it exists and is of string type; a missing value and a value of another
// type both come back as nullopt, so an EXPECT_EQ against a string fails in either case.
std::optional<std::string> StringAt(Root root, const std::string& key, const std::string& name) {
    const auto value = registry::ReadValue(root, key, name);
    if (!value || value->type != registry::ValueType::String) return std::nullopt;
    return value->text;
}

// Every file and folder under `root` with the bytes of each file.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    // std::map keeps the paths sorted, so two snapshots compare equal only when exactly the same
    // paths exist with the same bytes; folders get a marker instead of contents so that a newly
    // created empty folder still makes the snapshots differ.
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string path = entry.path().string();
        entries[path] = entry.is_regular_file() ? testsupport::ReadFile(path) : "<folder>";
    }
    return entries;
}

// Number of keys in a store file (one "[path]" line each).
int KeyCount(const std::string& storeText) {
    std::istringstream lines(storeText);
    int count = 0;
    // The empty check comes before line[0], so blank lines are skipped without indexing past the
    // end; only lines starting with '[' count.
    for (std::string line; std::getline(lines, line);) count += !line.empty() && line[0] == '[';
    return count;
}

// Drops trailing newlines and spaces, so helper output such as "vesk.desktop\n" compares equal to
// "vesk.desktop".
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

class TypebindRunTest : public ::testing::Test {
protected:
    // Platform start-up runs once for the whole suite; argc and argv are static so they outlive
    // this call.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "typebind_run_test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(ui::InitPlatform(argc, argv));
    }

    // Clears every variable that names a desktop session, so the host's session cannot leak into
    // the run. It then points XDG_DATA_DIRS at a private folder whose only MIME data is kGlobs, so
    // type lookups see the small test database.
    void SetUp() override {
        for (const char* variable : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                     "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP"}) {
            home.SetVariable(variable, std::nullopt);
        }
        std::filesystem::create_directories(home.Path("system/mime"));
        testsupport::WriteFile(home.Path("system/mime/globs2"), kGlobs);
        home.SetVariable("XDG_DATA_DIRS", home.Path("system"));
    }

    // The hook set by AnswerWith captures this, so it is cleared after each test; a later test can
    // then never get an earlier answer or push into a destroyed fixture's boxes.
    void TearDown() override { ui::SetMessageBoxSeam({}); }

    // Answers the question with `answer` and records every box asked.
    void AnswerWith(int answer) {
        // Every box shown is recorded, in order, and gets the same fixed answer; the tests count
        // boxes to prove the question is asked only once.
        ui::SetMessageBoxSeam([this, answer](const ui::MessageBoxRecord& box) {
            boxes.push_back(box);
            return answer;
        });
    }

    std::string MimeApps() { return testsupport::ReadFile(home.Path("config/mimeapps.list")); }

    testsupport::TempHome home;
    std::vector<ui::MessageBoxRecord> boxes;
};

// Answering No still yields exit status 0, and exactly one Yes/No box with no icon is shown.
TEST_F(TypebindRunTest, AsksTheQuestionOnceWithoutAnIcon) {
    AnswerWith(ui::AnswerNo);
    EXPECT_EQ(RunTypebind(kFolder), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Association");
    EXPECT_EQ(boxes[0].text, "Do you really want to associate media files with Vesk?");
    EXPECT_EQ(boxes[0].icon, ui::BoxIcon::None);
    EXPECT_EQ(boxes[0].buttons, ui::BoxButtons::YesNo);
}

// A registry value and a mimeapps.list are seeded first, so the snapshot covers existing files as
// well as new ones; after No, the whole temp home must be identical, with nothing added, removed
// or changed.
TEST_F(TypebindRunTest, NoLeavesEveryFileAsItWas) {
    registry::WriteString(Root::CurrentUser, "Software\\Vesk", "Volume", "50");
    testsupport::WriteFile(home.Path("config/mimeapps.list"),
                           "[Default Applications]\naudio/mpeg=other.desktop;\n");
    const auto before = Snapshot(home.Root());
    AnswerWith(ui::AnswerNo);
    RunTypebind(kFolder);
    EXPECT_EQ(Snapshot(home.Root()), before);
}

// Each extension gets three classes-root keys (".e", "e_auto_file" and its DefaultIcon) plus one
// per-user key. For the 62 listed extensions that gives 1 + 3 * 62 = 187 keys in the classes-root
// store and 62 in the current-user store, so any extra or duplicated key breaks the counts.
TEST_F(TypebindRunTest, YesWritesTheFiveEntriesForEveryExtension) {
    AnswerWith(ui::AnswerYes);
    RunTypebind(kFolder);
    // The command quotes both the player path, which contains a space, and the %1 placeholder.
    EXPECT_EQ(StringAt(Root::ClassesRoot, "Applications\\vesk\\shell\\Play in Vesk\\command", ""),
              "\"/opt/Vesk Player/vesk\" \"%1\"");
    for (const std::string& e : kDistinctExtensions) {
        EXPECT_EQ(StringAt(Root::ClassesRoot, "." + e, ""), e + "_auto_file") << e;
        EXPECT_EQ(StringAt(Root::ClassesRoot, e + "_auto_file", ""), "Vesk media file") << e;
        EXPECT_EQ(StringAt(Root::ClassesRoot, e + "_auto_file\\DefaultIcon", ""),
                  "/opt/Vesk Player/vesk,1")
            << e;
        EXPECT_EQ(StringAt(Root::CurrentUser, kFileExts + e, "Application"), "vesk") << e;
    }
    // Nothing else: one command key and three keys per extension; one per-user key each.
    EXPECT_EQ(KeyCount(testsupport::ReadFile(registry::StoreFilePath(Root::ClassesRoot))),
              1 + 3 * static_cast<int>(kDistinctExtensions.size()));
    EXPECT_EQ(KeyCount(testsupport::ReadFile(registry::StoreFilePath(Root::CurrentUser))),
              static_cast<int>(kDistinctExtensions.size()));
}

// How often each file of a folder was replaced by a rename, while `run` ran.
std::map<std::string, int> RenamesInto(const std::string& folder, const std::function<void()>& run) {
    // Only IN_MOVED_TO is watched, so files written in place are not counted; only names renamed
    // into the folder are. The descriptor is non-blocking, so the read loop ends once the queued
    // events are drained instead of waiting for more. If inotify cannot start, the empty map makes
    // the caller's comparison fail rather than hang. If the watch cannot be added, run is never
    // called.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    std::map<std::string, int> renames;
    if (watch < 0) return renames;
    if (inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO) >= 0) {
        run();
        // The buffer is aligned for inotify_event so the casts below read aligned headers; each
        // record is the fixed header plus len bytes of padded name, which is how `at` steps
        // through them.
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events with no name (len 0) concern the watched folder itself and are skipped.
                if (event->len > 0) ++renames[event->name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }
    close(watch);
    return renames;
}

// Each store file must be renamed into place exactly once. A count of 2 would mean the file was
// replaced more than once during the run, and a missing name means it was written in place or not
// at all.
TEST_F(TypebindRunTest, YesReplacesEachStoreFileOnce) {
    const std::string folder = home.Path("config/vesk");
    std::filesystem::create_directories(folder);
    AnswerWith(ui::AnswerYes);
    const auto renames = RenamesInto(folder, [] { RunTypebind(kFolder); });
    EXPECT_EQ(renames, (std::map<std::string, int>{{"HKEY_CLASSES_ROOT.reg", 1},
                                                   {"HKEY_CURRENT_USER.reg", 1}}));
}

// After the whole run, .avi must still name avi_auto_file as its file type.
TEST_F(TypebindRunTest, TheRepeatedAviExtensionHoldsItsFileType) {
    AnswerWith(ui::AnswerYes);
    RunTypebind(kFolder);
    EXPECT_EQ(StringAt(Root::ClassesRoot, ".avi", ""), "avi_auto_file");
}

// A folder placed where the classes-root store file belongs makes that write fail. The folder must
// survive, and the per-user entries and the desktop entry must still be written, so one failing
// store does not stop the rest.
TEST_F(TypebindRunTest, AnUnwritableClassesRootStillGetsThePerUserEntries) {
    std::filesystem::create_directories(registry::StoreFilePath(Root::ClassesRoot));
    AnswerWith(ui::AnswerYes);
    RunTypebind(kFolder);
    EXPECT_TRUE(std::filesystem::is_directory(registry::StoreFilePath(Root::ClassesRoot)));
    for (const std::string& e : kDistinctExtensions) {
        EXPECT_EQ(StringAt(Root::CurrentUser, kFileExts + e, "Application"), "vesk") << e;
    }
    // The desktop still learns of the player.
    EXPECT_TRUE(testsupport::PathExists(home.Path("data/applications/vesk.desktop")));
}

// The MimeType list follows the player's extensions in order: avi gives video/x-msvideo, and mod
// gives audio/x-mod because the weight-40 application/x-object loses to weight 50. Then mp2 gives
// audio/mp2, mp3 gives audio/mpeg, and ogg gives audio/ogg, while mtm's audio/x-mod is not
// repeated. Types that share an extension with these, like video/ogg or video/mpeg, stay out.
TEST_F(TypebindRunTest, YesWritesADesktopEntryForTheKnownTypes) {
    AnswerWith(ui::AnswerYes);
    RunTypebind(kFolder);
    const std::string entry = testsupport::ReadFile(home.Path("data/applications/vesk.desktop"));
    EXPECT_THAT(entry, HasSubstr("\nExec=\"/opt/Vesk Player/vesk\" %F\n"));
    EXPECT_THAT(entry, HasSubstr("\nMimeType=video/x-msvideo;audio/x-mod;audio/mp2;audio/mpeg;"
                                 "audio/ogg;\n"));
    EXPECT_THAT(entry, Not(HasSubstr("application/x-object")));
    for (const std::string& type : kUnplayableTypes) EXPECT_THAT(entry, Not(HasSubstr(type)));
    // The registry entries still follow the tool's whole table.
    for (const char* extension : {"mp4", "mov", "mid", "mpga"}) {
        EXPECT_EQ(StringAt(Root::ClassesRoot, std::string(".") + extension, ""),
                  std::string(extension) + "_auto_file");
    }
}

// Each standard hicolor size from 16 to 256 must hold a PNG that loads, is exactly size by size,
// and has at least one pixel that differs from the top-left one.
TEST_F(TypebindRunTest, YesPutsTheIconInTheUsersIconTheme) {
    AnswerWith(ui::AnswerYes);
    RunTypebind(kFolder);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string side = std::to_string(size);
        const std::string path = home.Path("data/icons/hicolor/" + side + "x" + side + "/apps/vesk.png");
        QImage icon;
        ASSERT_TRUE(icon.load(QString::fromStdString(path), "PNG")) << path;
        EXPECT_EQ(icon.width(), size);
        EXPECT_EQ(icon.height(), size);
        // Artwork, not an empty square: more than one colour.
        bool varied = false;
        for (int y = 0; y < size && !varied; ++y) {
            for (int x = 0; x < size && !varied; ++x) varied = icon.pixel(x, y) != icon.pixel(0, 0);
        }
        EXPECT_TRUE(varied) << path;
    }
}

TEST_F(TypebindRunTest, YesMakesThePlayerTheDefaultAndKeepsTheUsersLines) {
    testsupport::WriteFile(home.Path("config/mimeapps.list"),
                           "[Default Applications]\n"
                           "audio/mpeg=other.desktop;\n"
                           "text/plain=editor.desktop;\n");
    AnswerWith(ui::AnswerYes);
    RunTypebind(kFolder);
    const std::string list = MimeApps();
    EXPECT_THAT(ApplicationsFor(list, kDefaultApplicationsGroup, "audio/mpeg"),
                ElementsAre("vesk.desktop", "other.desktop"));
    EXPECT_THAT(ApplicationsFor(list, kDefaultApplicationsGroup, "text/plain"),
                ElementsAre("editor.desktop"));
    for (const std::string& type : kExpectedTypes) {
        for (const char* group : {kDefaultApplicationsGroup, kAddedAssociationsGroup}) {
            const auto apps = ApplicationsFor(list, group, type);
            ASSERT_FALSE(apps.empty()) << group << " " << type;
            EXPECT_EQ(apps.front(), "vesk.desktop") << group << " " << type;
        }
    }
    EXPECT_THAT(ApplicationsFor(list, kDefaultApplicationsGroup, "image/png"), ElementsAre());
    EXPECT_THAT(ApplicationsFor(list, kDefaultApplicationsGroup, "application/x-object"),
                ElementsAre());
    for (const std::string& type : kUnplayableTypes) {
        for (const char* group : {kDefaultApplicationsGroup, kAddedAssociationsGroup}) {
            EXPECT_THAT(ApplicationsFor(list, group, type), ElementsAre()) << group << " " << type;
        }
    }
    // A second run finds nothing left to change.
    RunTypebind(kFolder);
    // A byte-identical list after the second run means the run adds no duplicate vesk.desktop and
    // rewrites nothing.
    EXPECT_EQ(MimeApps(), list);
}

// The real xdg-mime at /usr/bin must report vesk.desktop as the default for these types, so the
// written list is read the way the desktop reads it.
TEST_F(TypebindRunTest, TheDesktopAnswersThePlayerAsDefault) {
    AnswerWith(ui::AnswerYes);
    RunTypebind(kFolder);
    for (const char* type : {"audio/mpeg", "video/x-msvideo", "audio/x-mod"}) {
        EXPECT_EQ(Trimmed(testsupport::RunAndCapture({"/usr/bin/xdg-mime", "query", "default", type})),
                  "vesk.desktop")
            << type;
    }
    // The desktop database was refreshed for the new entry.
    EXPECT_THAT(testsupport::ReadFile(home.Path("data/applications/mimeinfo.cache")),
                HasSubstr("audio/mpeg=vesk.desktop;"));
}

// With XDG_DATA_DIRS unset, lookups fall back to the host's own MIME database, so this test
// expects types such as audio/x-wav that kGlobs lacks. Each type is matched with its trailing ";"
// so only a whole list entry counts.
TEST_F(TypebindRunTest, TheSystemMimeDatabaseGivesTheTypes) {
    home.SetVariable("XDG_DATA_DIRS", std::nullopt);
    AnswerWith(ui::AnswerYes);
    RunTypebind(kFolder);
    const std::string entry = testsupport::ReadFile(home.Path("data/applications/vesk.desktop"));
    for (const char* type : {"audio/mpeg;", "video/x-msvideo;", "audio/x-mod;", "audio/x-wav;",
                             "audio/x-xm;", "audio/x-it;", "audio/x-aiff;"}) {
        EXPECT_THAT(entry, HasSubstr(type));
    }
    // What the registry table names but the player cannot play stays with other programs.
    for (const char* type : {"application/x-object", "video/mp4", "video/quicktime",
                             "video/x-ms-wmv", "video/x-flv", "audio/midi", "video/mpeg",
                             "video/ogg", "audio/x-flac+ogg", "audio/aac", "video/x-ms-asf"}) {
        EXPECT_THAT(entry, Not(HasSubstr(std::string(type) + ";")));
        // xdg-mime must not name the player for these types either, so no default for them points
        // at it.
        EXPECT_NE(Trimmed(testsupport::RunAndCapture({"/usr/bin/xdg-mime", "query", "default",
                                                      type})),
                  "vesk.desktop")
            << type;
    }
    EXPECT_EQ(Trimmed(testsupport::RunAndCapture({"/usr/bin/xdg-mime", "query", "default",
                                                  "audio/mpeg"})),
              "vesk.desktop");
}

// A tree `cmake --install` made: typebind in its bin folder, the desktop entry in its data
// folder.
class InstalledTreeRunTest : public TypebindRunTest {
protected:
    // Builds a fake installed tree: the bin folder, the data folder reached from bin through
    // DataFolderFromBin in lexically normal form, and the installed desktop entry text placed in
    // the data folder's applications folder.
    void SetUp() override {
        TypebindRunTest::SetUp();
        bin = home.Path("tree/bin/");
        data = std::filesystem::path(bin + install::DataFolderFromBin()).lexically_normal();
        std::filesystem::create_directories(bin);
        std::filesystem::create_directories(data + "/applications");
        testsupport::WriteFile(data + "/applications/vesk.desktop", InstalledDesktopEntryText());
    }

    std::string bin;
    std::string data;
};

// With the tree's data folder in XDG_DATA_DIRS, the installed entry is visible to the desktop. The
// tool must bind the types to that entry: no user copy, no icons, the installed text unchanged,
// and mimeapps.list naming vesk.desktop first. The DefaultIcon value points at bin + "vesk,1",
// i.e. the player beside typebind.
TEST_F(InstalledTreeRunTest, BindsTheEntryTheDesktopShowsInsteadOfWritingASecond) {
    home.SetVariable("XDG_DATA_DIRS", home.Path("system") + ":" + data);
    AnswerWith(ui::AnswerYes);
    RunTypebind(bin);
    EXPECT_FALSE(testsupport::PathExists(home.Path("data/applications/vesk.desktop")));
    EXPECT_FALSE(testsupport::PathExists(home.Path("data/icons")));
    EXPECT_EQ(testsupport::ReadFile(data + "/applications/vesk.desktop"),
              InstalledDesktopEntryText());
    const std::string list = MimeApps();
    for (const std::string& type : kExpectedTypes) {
        const auto apps = ApplicationsFor(list, kDefaultApplicationsGroup, type);
        ASSERT_FALSE(apps.empty()) << type;
        EXPECT_EQ(apps.front(), "vesk.desktop") << type;
    }
    for (const std::string& type : kUnplayableTypes) {
        EXPECT_THAT(ApplicationsFor(list, kDefaultApplicationsGroup, type), ElementsAre()) << type;
    }
    EXPECT_EQ(Trimmed(testsupport::RunAndCapture({"/usr/bin/xdg-mime", "query", "default",
                                                  "audio/mpeg"})),
              "vesk.desktop");
    // The registry entries still name the player beside typebind.
    EXPECT_EQ(StringAt(Root::ClassesRoot, "mp3_auto_file\\DefaultIcon", ""), bin + "vesk,1");
}

// Without the data folder in XDG_DATA_DIRS, the installed entry is invisible. The tool must then
// write its own entry, with Exec in the bin folder, and install the icon, just as it does for a
// build folder.
TEST_F(InstalledTreeRunTest, AnEntryNoDesktopShowsLeavesTheRunAsFromABuildFolder) {
    AnswerWith(ui::AnswerYes);
    RunTypebind(bin);
    const std::string entry = testsupport::ReadFile(home.Path("data/applications/vesk.desktop"));
    EXPECT_THAT(entry, HasSubstr("\nExec=\"" + bin + "vesk\" %F\n"));
    EXPECT_TRUE(testsupport::PathExists(home.Path("data/icons/hicolor/48x48/apps/vesk.png")));
}

}  // namespace
}  // namespace typebind
