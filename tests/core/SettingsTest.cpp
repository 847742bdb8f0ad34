// The settings: the text-to-number rule, and values written to and read from the store.
#include <gtest/gtest.h>

#include "core/RuntimeVars.h"
#include "core/saveset.h"
#include "platform/registry/Registry.h"
#include "support/TempHome.h"

namespace {

// The rule: skip leading spaces and tabs, take an optional sign, then digits up to the first
// non-digit. A sign followed by a space gives 0, and values outside int are clamped to its limits.
// -2147483647 - 1 is spelled that way because 2147483648 does not fit in an int literal.
TEST(TextToNumber, FollowsTheProgramsRule) {
    const struct {
        const char* text;
        int number;
    } cases[] = {
        {"35", 35},        {"-35", -35},     {"  +7", 7},        {"\t12", 12},
        {"100abc", 100},   {"abc", 0},       {"", 0},            {"-", 0},
        {" - 5", 0},       {"007", 7},       {"1.9", 1},         {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},   {"0", 0},           {"12 34", 12},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToNumber(c.text), c.number) << '"' << c.text << '"';
}

// The TempHome member exists before SetUp runs, so each test fills the record and opens the key
// inside its own temporary home.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        FillRuntimeRecord("/opt/vesk/vesk");
        OpenSettings(Runtime.SettingsKey);
    }
    testsupport::TempHome home;
};

TEST_F(Settings, OpenCreatesTheKeyUnderTheProductName) {
    EXPECT_EQ(Runtime.SettingsKey, "HKEY_CURRENT_USER\\Software\\Vesk");
    EXPECT_TRUE(registry::KeyExists(registry::Root::CurrentUser, "Software\\Vesk"));
}

TEST_F(Settings, WrittenTextsReadBack) {
    WriteSetting("Balance", "-35");
    WriteSetting("AOT", "");
    EXPECT_EQ(ReadSetting("Balance", ""), "-35");
    // An empty stored text reads as the default.
    EXPECT_EQ(ReadSetting("AOT", "fallback"), "fallback");
    EXPECT_EQ(ReadSetting("Missing", "d"), "d");
}

// A DWORD written straight into the store reads back through ReadSetting as decimal text.
TEST_F(Settings, NumberValuesReadAsDecimalText) {
    registry::WriteDword(registry::Root::CurrentUser, "Software\\Vesk", "Volume", 42);
    EXPECT_EQ(ReadSetting("Volume", ""), "42");
}

// 254 bytes is the longest text that reads back; one more byte reads as missing.
TEST_F(Settings, TextsLongerThan254BytesReadAsMissing) {
    WriteSetting("BFF_Path", std::string(254, 'a'));
    EXPECT_EQ(ReadSetting("BFF_Path", "").size(), 254u);
    WriteSetting("BFF_Path", std::string(255, 'a'));
    EXPECT_EQ(ReadSetting("BFF_Path", "none"), "none");
}

// Pointing XDG_CONFIG_HOME at a plain file makes the open fail. It is then pointed at a usable
// folder with any old store removed, so a write that got through after the failed open would
// create the key there.
TEST_F(Settings, NothingIsWrittenWhenTheKeyCouldNotBeOpened) {
    testsupport::WriteFile(home.Path("blocker"), "");
    home.SetVariable("XDG_CONFIG_HOME", home.Path("blocker"));
    OpenSettings(Runtime.SettingsKey);
    home.SetVariable("XDG_CONFIG_HOME", home.Path("config"));
    testsupport::RemoveTree(home.Path("config/vesk"));
    WriteSetting("Volume", "80");
    EXPECT_FALSE(registry::KeyExists(registry::Root::CurrentUser, "Software\\Vesk"));
    EXPECT_EQ(ReadSetting("Volume", ""), "");
}

}  // namespace
