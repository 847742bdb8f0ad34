// The registry store: values across reloads, case, roots, damaged files, writers, the text form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

#include "platform/registry/Registry.h"
#include "platform/registry/StoreFormat.h"
#include "support/TempHome.h"

using registry::Root;
using registry::ValueType;
using ::testing::ElementsAre;
using testsupport::ReadFile;
using testsupport::TempHome;
using testsupport::WriteFile;
using namespace std::string_literals;

// Each test owns a TempHome, so the store files it reads and writes live in a fresh folder under
// it (config/vesk, as the roots test shows), and no test sees another's values.
TEST(RegistryStore, StringAndNumberValuesSurviveAReload) {
    TempHome home;
    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "Volume", "35"));
    ASSERT_TRUE(registry::WriteDword(Root::CurrentUser, "Software\\Vesk", "Count", 0xdeadbeef));
    // The empty name is a value of its own; its text holds a quote, a backslash, a newline and a
    // control byte, which the store's text form must carry through a write and a read unchanged.
    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "",
                                      "quote \" slash \\ line\nend\x01"));

    auto volume = registry::ReadValue(Root::CurrentUser, "Software\\Vesk", "Volume");
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->type, ValueType::String);
    EXPECT_EQ(volume->text, "35");
    auto count = registry::ReadValue(Root::CurrentUser, "Software\\Vesk", "Count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->type, ValueType::Dword);
    EXPECT_EQ(count->number, 0xdeadbeefu);
    auto byDefault = registry::ReadValue(Root::CurrentUser, "Software\\Vesk", "");
    ASSERT_TRUE(byDefault);
    EXPECT_EQ(byDefault->text, "quote \" slash \\ line\nend\x01");
}

// Lookups fold case in both key paths and value names, and they ignore leading, trailing and
// doubled backslashes in the key path.
TEST(RegistryStore, KeysAndNamesIgnoreCaseAndStraySeparators) {
    TempHome home;
    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "BFF_Path", "/music"));
    EXPECT_TRUE(registry::KeyExists(Root::CurrentUser, "SOFTWARE\\vesk"));
    EXPECT_TRUE(registry::KeyExists(Root::CurrentUser, "\\Software\\\\Vesk\\"));
    auto value = registry::ReadValue(Root::CurrentUser, "software\\VESK", "bff_path");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text, "/music");
    // Writing Software\Vesk does not make its parent a key of its own, and a missing value in an
    // existing key reads as nothing.
    EXPECT_FALSE(registry::KeyExists(Root::CurrentUser, "Software"));
    EXPECT_FALSE(registry::ReadValue(Root::CurrentUser, "Software\\Vesk", "Missing"));
}

// Each root has its own file, named after its hive, in config/vesk under the home; a key made in
// one root is absent from the other.
TEST(RegistryStore, RootsAreSeparateFiles) {
    TempHome home;
    ASSERT_TRUE(registry::CreateKey(Root::ClassesRoot, ".mp3"));
    EXPECT_TRUE(registry::KeyExists(Root::ClassesRoot, ".mp3"));
    EXPECT_FALSE(registry::KeyExists(Root::CurrentUser, ".mp3"));
    EXPECT_EQ(registry::StoreFilePath(Root::ClassesRoot), home.Path("config/vesk/HKEY_CLASSES_ROOT.reg"));
}

// A store with one damaged line among good ones, as a crash or a hand edit leaves it.
constexpr char kDamagedStore[] =
    "; Vesk registry store\n"
    "\n"
    "[Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.mp3]\n"
    "\"Application\"=\"vesk\"\n"
    "\n"
    "[Software\\Vesk]\n"
    "\"BFF_Path\"=\"/music\"\n"
    "\"Volume\"=\"35\n"
    "not a line\n"
    "\"Balance\"=\"-20\"\n"
    "[Software\\Vesk\\Mail\n"
    "\"Lost\"=\"under a broken key line\"\n"
    "[Software\\Vesk\\Mail]\n"
    "\"Server\"=\"mail.example.org\"\n";

// Empty when the value is missing or its line was dropped, so a lost entry and a present one can
// be compared with the same EXPECT_EQ.
std::optional<std::string> TextAt(Root root, const std::string& key, const std::string& name) {
    const auto value = registry::ReadValue(root, key, name);
    if (!value) return std::nullopt;
    return value->text;
}

// SetUp makes config/vesk itself and requires mkdir to succeed, so the folder must not exist yet;
// the damaged text is in place as the store before any registry call reads it.
class DamagedStore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkdir(home.Path("config/vesk").c_str(), 0700), 0);
        WriteFile(path, kDamagedStore);
    }

    // These entries lie before, between and after the damaged lines: the "Volume" line with no
    // closing quote, "not a line", and the group line without "]", whose "Lost" entry belongs to
    // no key.
    void ExpectTheGoodEntries() {
        EXPECT_EQ(TextAt(Root::CurrentUser,
                         "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.mp3",
                         "Application"),
                  "vesk");
        EXPECT_EQ(TextAt(Root::CurrentUser, "Software\\Vesk", "BFF_Path"), "/music");
        EXPECT_EQ(TextAt(Root::CurrentUser, "Software\\Vesk", "Balance"), "-20");
        EXPECT_EQ(TextAt(Root::CurrentUser, "Software\\Vesk\\Mail", "Server"), "mail.example.org");
    }

    TempHome home;
    // Declared after home, so StoreFilePath is evaluated after home is constructed; members
    // initialize in declaration order, so swapping the two would compute the path before home
    // exists.
    const std::string path = registry::StoreFilePath(Root::CurrentUser);
};

// Reading a damaged store changes nothing on disk: the file stays the same byte for byte, and no
// ".damaged" copy appears until something has to be written.
TEST_F(DamagedStore, EveryGoodEntryReadsAndTheFileStaysUntilAWrite) {
    ExpectTheGoodEntries();
    EXPECT_FALSE(registry::ReadValue(Root::CurrentUser, "Software\\Vesk", "Volume"));
    EXPECT_FALSE(registry::ReadValue(Root::CurrentUser, "Software\\Vesk", "Lost"));
    // Creating a key that is there already writes nothing.
    ASSERT_TRUE(registry::CreateKey(Root::CurrentUser, "Software\\Vesk"));
    EXPECT_EQ(ReadFile(path), kDamagedStore);
    EXPECT_FALSE(testsupport::PathExists(path + ".damaged"));
}

// The first write rewrites the store from what parsed, adds the new Volume in place of the dropped
// one, and keeps the original damaged text in the ".damaged" file beside it.
TEST_F(DamagedStore, AWriteKeepsTheGoodEntriesAndTheDamagedFileBeside) {
    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "Volume", "70"));
    EXPECT_EQ(TextAt(Root::CurrentUser, "Software\\Vesk", "Volume"), "70");
    ExpectTheGoodEntries();
    EXPECT_EQ(ReadFile(path + ".damaged"), kDamagedStore);
    // The rewritten store is sound: a later write leaves the kept copy alone.
    WriteFile(path + ".damaged", "older copy");
    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "Volume", "71"));
    EXPECT_EQ(ReadFile(path + ".damaged"), "older copy");
}

// An existing ".damaged" file is replaced, so it ends up holding the store as it was just before
// this write repaired it.
TEST_F(DamagedStore, TheNewestDamagedFileIsTheOneKept) {
    WriteFile(path + ".damaged", "an older damaged store");
    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "AOT", "1"));
    EXPECT_EQ(ReadFile(path + ".damaged"), kDamagedStore);
}

// A group line without its "]", then entries under it and bytes that are no line at all.
const std::string kStoreWithABrokenGroup =
    "[Software\\Vesk]\n"
    "\"A\"=\"1\"\n"
    "[Software\\Vesk\n"
    "\"B\"=\"2\"\n"
    "\x01\xfe\x7f junk \xff\x00 bytes\r\n"
    "\"C\"=\"3\"\n"
    "[Other]\n"
    "\"D\"=\"4\"\n"s;

// What the settings write at an exit, one value at a time, must lose nothing of that store.
TEST(RegistryStore, ARewriteKeepsWhatItCouldNotPlaceWhereItWas) {
    TempHome home;
    ASSERT_EQ(mkdir(home.Path("config/vesk").c_str(), 0700), 0);
    const std::string path = registry::StoreFilePath(Root::CurrentUser);
    WriteFile(path, kStoreWithABrokenGroup);
    // Each write rewrites the whole file. Keys come out sorted ignoring case, and so do values (A,
    // AOT, Balance, BFF_Path, Volume). The broken group line and everything under it up to
    // [Other], junk bytes, NUL and \r\n included, goes back after Software\Vesk, the key it
    // followed.
    for (const char* name : {"AOT", "Volume", "Balance", "BFF_Path"}) {
        ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", name, "7"));
    }
    const std::string written = ReadFile(path);
    EXPECT_EQ(written,
              "; Vesk registry store\n"
              "\n[Other]\n\"D\"=\"4\"\n"
              "\n[Software\\Vesk]\n\"A\"=\"1\"\n\"AOT\"=\"7\"\n\"Balance\"=\"7\"\n"
              "\"BFF_Path\"=\"7\"\n\"Volume\"=\"7\"\n"
              "[Software\\Vesk\n\"B\"=\"2\"\n\x01\xfe\x7f junk \xff\x00 bytes\r\n\"C\"=\"3\"\n"s);
    // Read again, the store holds what it held, and the lines under the broken group still
    // belong to no key, as before.
    EXPECT_EQ(TextAt(Root::CurrentUser, "Software\\Vesk", "A"), "1");
    EXPECT_EQ(TextAt(Root::CurrentUser, "Other", "D"), "4");
    EXPECT_FALSE(registry::ReadValue(Root::CurrentUser, "Software\\Vesk", "B"));
    EXPECT_FALSE(registry::ReadValue(Root::CurrentUser, "Software\\Vesk", "C"));
    // The rewritten store still carries unplaced lines, yet the later writes leave the kept copy
    // as the user's original text rather than replacing it with an earlier rewrite.
    EXPECT_EQ(ReadFile(path + ".damaged"), kStoreWithABrokenGroup);
    // Another write changes only its own value, and the kept copy stays the user's file.
    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "Volume", "8"));
    std::string expected = written;
    // 12 is the length of "Volume"="7" with its four quotes, so only that value changes and every
    // other byte must match.
    expected.replace(expected.find("\"Volume\"=\"7\""), 12, "\"Volume\"=\"8\"");
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(ReadFile(path + ".damaged"), kStoreWithABrokenGroup);
}

TEST(RegistryStore, WritesFailCleanlyWhereTheStoreCannotBeWritten) {
    TempHome home;
    // A plain file where the store folder belongs: no folder can be made there, even by root.
    WriteFile(home.Path("config/blocker"), "");
    // With XDG_CONFIG_HOME pointed at the file, the store folder would have to be made inside a
    // file; writes and CreateKey report false, and a read finds nothing.
    home.SetVariable("XDG_CONFIG_HOME", home.Path("config/blocker"));
    EXPECT_FALSE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "AOT", "1"));
    EXPECT_FALSE(registry::CreateKey(Root::CurrentUser, "Software\\Vesk"));
    EXPECT_FALSE(registry::ReadValue(Root::CurrentUser, "Software\\Vesk", "AOT"));
}

// Names in the store folder other than the store itself and its lock file.
std::vector<std::string> OtherFiles(const std::string& folder, const std::string& store) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != store && name != store + ".lock") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Five writes in a row must leave only the store and its lock file, so no write's temporary file
// may be left behind.
TEST(RegistryStore, WriteLeavesNoTemporaryFilesBehind) {
    TempHome home;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "N", std::to_string(i)));
    }
    EXPECT_THAT(OtherFiles(home.Path("config/vesk"), "HKEY_CURRENT_USER.reg"), ElementsAre());
}

// Files named as the store plus a six-character suffix count as this store's leftovers and are
// removed by the next write; the "notes" suffix, the other root's leftover and any other name
// stay.
TEST(RegistryStore, AWriteRemovesTheTemporaryFilesOfAnInterruptedWrite) {
    TempHome home;
    ASSERT_EQ(mkdir(home.Path("config/vesk").c_str(), 0700), 0);
    const std::string folder = home.Path("config/vesk/");
    // What a crash between creating and renaming the temporary file leaves.
    WriteFile(folder + "HKEY_CURRENT_USER.reg.a1B2c3", "[Software\\Vesk]\n");
    WriteFile(folder + "HKEY_CURRENT_USER.reg.Zz9yX8", "");
    // Not temporary files of this store.
    WriteFile(folder + "HKEY_CURRENT_USER.reg.notes", "mine");
    WriteFile(folder + "HKEY_CLASSES_ROOT.reg.q1w2e3", "");
    WriteFile(folder + "other.a1B2c3", "");
    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "AOT", "1"));
    EXPECT_THAT(OtherFiles(folder, "HKEY_CURRENT_USER.reg"),
                ElementsAre("HKEY_CLASSES_ROOT.reg.q1w2e3", "HKEY_CURRENT_USER.reg.notes",
                            "other.a1B2c3"));
}

// Writers in two processes at once, as the player's exit and typebind can be: every value of
// both reaches the store.
TEST(RegistryStore, WritersInSeveralProcessesLoseNoValue) {
    // Three forked children each write 40 distinct names into one key at once; each write rewrites
    // the whole file, so unless reading and rewriting are serialized across processes, one child's
    // rewrite could drop another's values.
    TempHome home;
    constexpr int kWriters = 3;
    constexpr int kValuesEach = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < kValuesEach; ++i) {
                // The write comes before "&& ok", so every value is still attempted after an
                // earlier failure.
                ok = registry::WriteString(Root::CurrentUser, "Software\\Vesk",
                                           "W" + std::to_string(w) + "_" + std::to_string(i),
                                           std::to_string(i)) && ok;
            }
            // _exit ends the forked copy without running the test framework's exit work or static
            // destructors a second time.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int missing = 0;
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValuesEach; ++i) {
            missing += !registry::ReadValue(Root::CurrentUser, "Software\\Vesk",
                                            "W" + std::to_string(w) + "_" + std::to_string(i));
        }
    }
    EXPECT_EQ(missing, 0);
}

// The two ClassesRoot writes name one key in different case, so the later "mp3_auto_file" must
// win, which shows the batch applies writes in order; "Kept", written before the batch, must
// survive the commit.
TEST(RegistryStore, ABatchWritesEachRootOnceInOrder) {
    TempHome home;
    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "Kept", "yes"));
    registry::WriteBatch batch;
    batch.WriteString(Root::ClassesRoot, ".mp3", "", "first");
    batch.WriteString(Root::CurrentUser, "Software\\Vesk", "Volume", "35");
    batch.WriteDword(Root::CurrentUser, "Software\\Vesk", "Count", 7);
    batch.WriteString(Root::ClassesRoot, ".MP3", "", "mp3_auto_file");
    // Nothing reaches the files before the commit.
    EXPECT_FALSE(registry::KeyExists(Root::ClassesRoot, ".mp3"));
    ASSERT_TRUE(batch.Commit());
    EXPECT_EQ(TextAt(Root::ClassesRoot, ".mp3", ""), "mp3_auto_file");
    EXPECT_EQ(TextAt(Root::CurrentUser, "Software\\Vesk", "Volume"), "35");
    EXPECT_EQ(registry::ReadValue(Root::CurrentUser, "Software\\Vesk", "Count")->number, 7u);
    EXPECT_EQ(TextAt(Root::CurrentUser, "Software\\Vesk", "Kept"), "yes");
}

// valuesKept holds lower-cased names, since the parsed store maps keys and values by their
// lower-cased form and lists them in that order.
struct DamagedLineCase {
    const char* text;
    std::vector<std::string> valuesKept;  // names under key "k", in order
};

// Each text has one bad line among good ones: a value before any key, a group without "]", an
// unclosed name, a dword line the parser rejects, an unknown escape, text after a value, and raw
// bytes with no final newline. Every case must set damaged and still keep the good values.
TEST(StoreFormat, ADamagedLineIsLeftOutAndTheRestKept) {
    const DamagedLineCase cases[] = {
        {"\"Orphan\"=\"value before any key\"\n[K]\n\"A\"=\"1\"\n", {"a"}},
        {"[K\n\"Lost\"=\"1\"\n[K]\n\"A\"=\"1\"\n", {"a"}},
        {"[K]\n\"Unclosed=\"x\"\n\"A\"=\"1\"\n", {"a"}},
        {"[K]\n\"N\"=dword:12\n\"A\"=\"1\"\n", {"a"}},
        {"[K]\n\"N\"=\"bad escape \\q\"\n\"A\"=\"1\"\n", {"a"}},
        {"[K]\n\"A\"=\"1\"\n\"N\"=\"trailing\" junk\n\"B\"=\"2\"\n", {"a", "b"}},
        {"[K]\n\"A\"=\"1\"\n\x01\xff garbage\n\"B\"=\"2\"", {"a", "b"}},
    };
    for (const DamagedLineCase& c : cases) {
        const registry::ParsedStore parsed = registry::ParseStore(c.text);
        EXPECT_TRUE(parsed.damaged) << c.text;
        ASSERT_TRUE(parsed.store.keys.count("k")) << c.text;
        std::vector<std::string> names;
        for (const auto& [name, value] : parsed.store.keys.at("k").values) names.push_back(name);
        EXPECT_EQ(names, c.valuesKept) << c.text;
    }
}

// The map keys are lower-cased while path and name keep their case; formatting and then parsing
// again must give back the same mixed-case path and name and the Dword 7.
TEST(StoreFormat, FormatThenParseIsTheSameStore) {
    registry::Store store;
    auto& key = store.keys["software\\vesk"];
    key.path = "Software\\Vesk";
    key.values["aot"] = {"AOT", {ValueType::String, "", 0}};
    key.values["n"] = {"N", {ValueType::Dword, "", 7}};
    const auto parsed = registry::ParseStore(registry::FormatStore(store));
    EXPECT_FALSE(parsed.damaged);
    ASSERT_EQ(parsed.store.keys.size(), 1u);
    const auto& again = parsed.store.keys.at("software\\vesk");
    EXPECT_EQ(again.path, "Software\\Vesk");
    EXPECT_EQ(again.values.at("aot").name, "AOT");
    EXPECT_EQ(again.values.at("n").value.number, 7u);
}

// A rewrite puts each line it could not place after the key it followed (or before every key),
// and the next read finds the same store and the same lines.
TEST(StoreFormat, LinesThatCannotBePlacedAreWrittenBackAfterTheirKey) {
    // Each text is parsed and formatted, then parsed and formatted again: the second parse is
    // still damaged, but the text must not change, so repeated rewrites stay stable.
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"\"Orphan\"=\"before any key\"\n[K]\n\"A\"=\"1\"\n",
         "; Vesk registry store\n\"Orphan\"=\"before any key\"\n\n[K]\n\"A\"=\"1\"\n"},
        {"[K]\n\"A\"=\"1\"\nnot a line\n\"B\"=\"2\"\n",
         "; Vesk registry store\n\n[K]\n\"A\"=\"1\"\n\"B\"=\"2\"\nnot a line\n"},
        {"[Z]\n\"Z\"=\"1\"\n[K\n\"L\"=\"1\"\n[A]\n\"A\"=\"1\"\n",
         "; Vesk registry store\n\n[A]\n\"A\"=\"1\"\n\n[Z]\n\"Z\"=\"1\"\n[K\n\"L\"=\"1\"\n"},
        {"[K]\r\n\"N\"=dword:12\r\n",
         "; Vesk registry store\n\n[K]\n\"N\"=dword:12\r\n"},
    };
    // In the third case, the broken "[K" line and its entry follow [Z] in the output even though
    // [A] now sorts first; in the last case, the key line loses its "\r" while the unplaced dword
    // line keeps its "\r\n".
    for (const auto& c : cases) {
        const registry::ParsedStore parsed = registry::ParseStore(c.text);
        const std::string written = registry::FormatStore(parsed.store);
        EXPECT_EQ(written, c.written) << c.text;
        const registry::ParsedStore again = registry::ParseStore(written);
        EXPECT_TRUE(again.damaged) << c.text;
        EXPECT_EQ(registry::FormatStore(again.store), written) << c.text;
    }
}
