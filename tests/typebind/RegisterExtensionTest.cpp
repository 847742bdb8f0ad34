// The store entries of one extension: counted string bytes, numbers, the five entries.
#include "typebind/RegisterExtension.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempHome.h"

namespace typebind {
namespace {

using registry::Root;
using registry::ValueType;

// A value that is missing or is not a string reads as nullopt, so a value of the wrong type fails
// the comparison instead of matching.
std::optional<std::string> StringAt(Root root, const std::string& key, const std::string& name) {
    const auto value = registry::ReadValue(root, key, name);
    if (!value || value->type != ValueType::String) return std::nullopt;
    return value->text;
}

// The TempHome points the user's folder variables into a fresh folder for each test, so the stores
// that the tests write and read back live there.
class RegisterExtensionTest : public ::testing::Test {
protected:
    testsupport::TempHome home;
};

// data is the buffer, size is the byte count passed with it, and stored is the string expected to
// be read back.
struct StringCase {
    std::string data;
    size_t size;
    std::string stored;
};

// The count decides how many bytes are kept. Counting the terminating zero (14) or leaving it out
// (13) stores the same text, while a count of 3 keeps only "mp3". A numbered key for each case
// keeps the results apart.
TEST_F(RegisterExtensionTest, StringValuesKeepTheCountedBytesWithoutTheTerminatingZero) {
    const StringCase cases[] = {
        {"mp3_auto_file", 14, "mp3_auto_file"},  // length + 1, as the entries are written
        {"mp3_auto_file", 13, "mp3_auto_file"},  // no terminator counted
        {"mp3_auto_file", 3, "mp3"},             // a short count stores a prefix
        {"", 1, ""},
    };
    int n = 0;
    for (const StringCase& c : cases) {
        const std::string key = "Test\\Case" + std::to_string(n++);
        registry::WriteBatch batch;
        WriteRegistryValue(batch, Root::ClassesRoot, key, "", ValueType::String, c.data, c.size);
        ASSERT_TRUE(batch.Commit());
        EXPECT_EQ(StringAt(Root::ClassesRoot, key, ""), c.stored) << key;
    }
}

// The bytes 2a 01 00 80, read least significant first, make 0x8000012A. The same batch is reused
// after its first commit. The short write's commit result is deliberately not checked; only the
// absence of the value is asserted.
TEST_F(RegisterExtensionTest, NumberValuesReadFourBytesLeastSignificantFirst) {
    registry::WriteBatch batch;
    WriteRegistryValue(batch, Root::CurrentUser, "Test", "Number", ValueType::Dword,
                       std::string("\x2a\x01\x00\x80", 4), 4);
    ASSERT_TRUE(batch.Commit());
    const auto value = registry::ReadValue(Root::CurrentUser, "Test", "Number");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, ValueType::Dword);
    EXPECT_EQ(value->number, 0x8000012Au);
    // Fewer than four bytes is a failed write: nothing is stored.
    WriteRegistryValue(batch, Root::CurrentUser, "Test", "Short", ValueType::Dword, "ab", 2);
    batch.Commit();
    EXPECT_FALSE(registry::ReadValue(Root::CurrentUser, "Test", "Short"));
}

// The five entries are the verb's command with the player path and %1 both quoted, the extension's
// class name "<ext>_auto_file", that class's description, its DefaultIcon, and the per-user
// Application value under FileExts.
TEST_F(RegisterExtensionTest, WritesTheFiveEntriesOfOneExtension) {
    registry::WriteBatch batch;
    RegisterExtension(batch, "mp3", "Vesk media file", "/opt/My Player/vesk",
                      "/opt/My Player/vesk,1", "vesk", "Play in Vesk");
    ASSERT_TRUE(batch.Commit());
    EXPECT_EQ(StringAt(Root::ClassesRoot, "Applications\\vesk\\shell\\Play in Vesk\\command", ""),
              "\"/opt/My Player/vesk\" \"%1\"");
    EXPECT_EQ(StringAt(Root::ClassesRoot, ".mp3", ""), "mp3_auto_file");
    EXPECT_EQ(StringAt(Root::ClassesRoot, "mp3_auto_file", ""), "Vesk media file");
    EXPECT_EQ(StringAt(Root::ClassesRoot, "mp3_auto_file\\DefaultIcon", ""),
              "/opt/My Player/vesk,1");
    EXPECT_EQ(StringAt(Root::CurrentUser,
                       "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.mp3",
                       "Application"),
              "vesk");
    // Entry 5 is a named value; the key's default value stays unset.
    EXPECT_FALSE(registry::ReadValue(
        Root::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.mp3",
        ""));
}

// config/vesk is made first because mkdir creates no parents. Commit reports failure overall, yet
// the CurrentUser entry is still stored, so a failing root does not stop the writes to the other
// root.
TEST_F(RegisterExtensionTest, AFailingClassesRootStillGetsThePerUserEntry) {
    // A folder where the store file belongs makes every write to that root fail.
    mkdir(home.Path("config/vesk").c_str(), 0700);
    mkdir(registry::StoreFilePath(Root::ClassesRoot).c_str(), 0700);
    registry::WriteBatch batch;
    RegisterExtension(batch, "ogg", "Vesk media file", "/p/vesk", "/p/vesk,1", "vesk",
                      "Play in Vesk");
    EXPECT_FALSE(batch.Commit());
    EXPECT_FALSE(registry::KeyExists(Root::ClassesRoot, ".ogg"));
    EXPECT_EQ(StringAt(Root::CurrentUser,
                       "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.ogg",
                       "Application"),
              "vesk");
}

}  // namespace
}  // namespace typebind
