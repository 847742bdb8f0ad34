#include <gtest/gtest.h>
#include <filesystem>
#include <sys/stat.h>

#include "platform/registry/Registry.h"
#include "platform/registry/StoreFormat.h"
#include "support/TempHome.h"

using registry::Root;
using registry::ValueType;
using testsupport::ReadFile;
using testsupport::TempHome;
using testsupport::WriteFile;

TEST(RegistryStore, StringAndNumberValuesSurviveAReload) {
    TempHome home;
    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "Volume", "35"));
    ASSERT_TRUE(registry::WriteDword(Root::CurrentUser, "Software\\Vesk", "Count", 0xdeadbeef));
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

TEST(RegistryStore, KeysAndNamesIgnoreCaseAndStraySeparators) {
    TempHome home;
    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "BFF_Path", "/music"));
    EXPECT_TRUE(registry::KeyExists(Root::CurrentUser, "SOFTWARE\\vesk"));
    EXPECT_TRUE(registry::KeyExists(Root::CurrentUser, "\\Software\\\\Vesk\\"));
    auto value = registry::ReadValue(Root::CurrentUser, "software\\VESK", "bff_path");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text, "/music");
    EXPECT_FALSE(registry::KeyExists(Root::CurrentUser, "Software"));
    EXPECT_FALSE(registry::ReadValue(Root::CurrentUser, "Software\\Vesk", "Missing"));
}

TEST(RegistryStore, RootsAreSeparateFiles) {
    TempHome home;
    ASSERT_TRUE(registry::CreateKey(Root::ClassesRoot, ".mp3"));
    EXPECT_TRUE(registry::KeyExists(Root::ClassesRoot, ".mp3"));
    EXPECT_FALSE(registry::KeyExists(Root::CurrentUser, ".mp3"));
    EXPECT_EQ(registry::StoreFilePath(Root::ClassesRoot), home.Path("config/vesk/HKEY_CLASSES_ROOT.reg"));
}

TEST(RegistryStore, CorruptFileReadsEmptyAndStaysUntilAWrite) {
    TempHome home;
    ASSERT_EQ(mkdir(home.Path("config/vesk").c_str(), 0700), 0);
    const std::string path = registry::StoreFilePath(Root::CurrentUser);
    const std::string garbage = "[Software\\Vesk]\n\"Volume\"=\"35\nnot a line\n\x00\xff";
    WriteFile(path, garbage);

    EXPECT_FALSE(registry::ReadValue(Root::CurrentUser, "Software\\Vesk", "Volume"));
    EXPECT_FALSE(registry::KeyExists(Root::CurrentUser, "Software\\Vesk"));
    EXPECT_EQ(ReadFile(path), garbage);

    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "Volume", "70"));
    EXPECT_EQ(registry::ReadValue(Root::CurrentUser, "Software\\Vesk", "Volume")->text, "70");
}

TEST(RegistryStore, WritesFailCleanlyWhereTheStoreCannotBeWritten) {
    TempHome home;
    // A plain file where the store folder belongs: no folder can be made there, even by root.
    WriteFile(home.Path("config/blocker"), "");
    home.SetVariable("XDG_CONFIG_HOME", home.Path("config/blocker"));
    EXPECT_FALSE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "AOT", "1"));
    EXPECT_FALSE(registry::CreateKey(Root::CurrentUser, "Software\\Vesk"));
    EXPECT_FALSE(registry::ReadValue(Root::CurrentUser, "Software\\Vesk", "AOT"));
}

TEST(RegistryStore, WriteLeavesNoTemporaryFilesBehind) {
    TempHome home;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "N", std::to_string(i)));
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.Path("config/vesk"))) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(StoreFormat, ParseRejectsMalformedLines) {
    const char* cases[] = {
        "\"Orphan\"=\"value before any key\"\n",
        "[Software\n",
        "[K]\n\"Unclosed=\"x\"\n",
        "[K]\n\"N\"=dword:12\n",
        "[K]\n\"N\"=\"bad escape \\q\"\n",
        "[K]\n\"N\"=\"trailing\" junk\n",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(registry::ParseStore(text)) << text;
    }
}

TEST(StoreFormat, FormatThenParseIsTheSameStore) {
    registry::Store store;
    auto& key = store.keys["software\\vesk"];
    key.path = "Software\\Vesk";
    key.values["aot"] = {"AOT", {ValueType::String, "", 0}};
    key.values["n"] = {"N", {ValueType::Dword, "", 7}};
    auto parsed = registry::ParseStore(registry::FormatStore(store));
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->keys.size(), 1u);
    const auto& again = parsed->keys.at("software\\vesk");
    EXPECT_EQ(again.path, "Software\\Vesk");
    EXPECT_EQ(again.values.at("aot").name, "AOT");
    EXPECT_EQ(again.values.at("n").value.number, 7u);
}
