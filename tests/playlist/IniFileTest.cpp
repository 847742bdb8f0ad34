// The INI text: lines rewritten in their written form, group values read and set, the BOM.
#include <gtest/gtest.h>

#include <string>

#include "playlist/IniFile.h"

namespace {

// Parsing then serializing normalizes each line. Ends become CR LF and a pair becomes "key =
// value", with the key and the value trimmed but inner blanks kept. Blank lines go, and comments
// become "; text". An unclosed group gets its bracket, and text after "]" is dropped. A line
// without "=" loses only its leading blanks. Only the first "=" splits, and empty text stays
// empty.
TEST(IniFile, RewritesLinesInTheirWrittenForm) {
    struct Case {
        const char* name;
        std::string input;
        std::string output;
    };
    const Case cases[] = {
        {"key spacing", "[g]\nk=v\n", "[g]\r\nk = v\r\n"},
        {"blanks around key and value", "[g]\n \t Key \t=\t value with  inner  \t \n",
         "[g]\r\nKey = value with  inner\r\n"},
        {"blank lines dropped", "\n\n[g]\r\n\r\n   \r\nk = v\r\n\r\n", "[g]\r\nk = v\r\n"},
        {"comments", ";one\n  ;  two\n[g]\n; three", "; one\r\n; two\r\n[g]\r\n; three\r\n"},
        {"group without bracket", "[open group\nk=v", "[open group]\r\nk = v\r\n"},
        {"text after bracket dropped", "[g] trailing\n", "[g]\r\n"},
        {"line without equals kept", "[g]\n  just text  \n", "[g]\r\njust text  \r\n"},
        {"lone CR and mixed ends", "[g]\rk=1\r\nj=2\nl=3", "[g]\r\nk = 1\r\nj = 2\r\nl = 3\r\n"},
        {"value keeps equals", "[g]\nk = a=b\n", "[g]\r\nk = a=b\r\n"},
        {"empty value", "[g]\nk=\n", "[g]\r\nk = \r\n"},
        {"lines before first group", "top=1\n[g]\n", "top = 1\r\n[g]\r\n"},
        {"empty text", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IniFile::Parse(c.input).Serialize(), c.output) << c.name;
    }
}

// Group names match ignoring case, and two groups of one name are merged. Keys come back
// lower-cased, and the first occurrence wins, so FILE1=a beats file1=dup. Keys outside the group,
// or in other groups, are left out, which leaves three values.
TEST(IniFile, GroupValuesIgnoreCaseAndTakeFirstOccurrence) {
    IniFile ini = IniFile::Parse(
        "top=outside\n[other]\nfile1=other\n[PlayList]\nNumberOfEntries=2\nFILE1=a\nfile1=dup\n"
        "[x]\nfile2=x\n[playlist]\nfile2=b\n");
    auto values = ini.GroupValues("playlist");
    EXPECT_EQ(values.size(), 3u);
    EXPECT_EQ(values["numberofentries"], "2");
    EXPECT_EQ(values["file1"], "a");
    EXPECT_EQ(values["file2"], "b");
    EXPECT_EQ(values.count("top"), 0u);
    EXPECT_TRUE(ini.GroupValues("missing").empty());
}

// Existing keys are rewritten where they stand, in lower case. A key given twice ends with its
// last value, "again". A new key goes after the group's last line, here its comment, and before
// the next group.
TEST(IniFile, SetGroupValuesUpdatesInPlaceAndAppendsToGroup) {
    IniFile ini = IniFile::Parse(
        "; head\n[PlayList]\nFile1=old\nNumberOfEntries=9\n; inside\n[other]\nk=v\n");
    ini.SetGroupValues("playlist", {{"numberofentries", "2"},
                                    {"file1", "new1"},
                                    {"file2", "new2"},
                                    {"file1", "again"}});
    EXPECT_EQ(ini.Serialize(),
              "; head\r\n[PlayList]\r\nfile1 = again\r\nnumberofentries = 2\r\n; inside\r\n"
              "file2 = new2\r\n[other]\r\nk = v\r\n");
}

// A group that does not exist is added after all other text.
TEST(IniFile, SetGroupValuesAddsMissingGroupAtEnd) {
    IniFile ini = IniFile::Parse("[other]\nk=v\n");
    ini.SetGroupValues("playlist", {{"numberofentries", "0"}});
    EXPECT_EQ(ini.Serialize(), "[other]\r\nk = v\r\n[playlist]\r\nnumberofentries = 0\r\n");
}

// The mark is recognized and is not part of the first group's name. It is written alone on its own
// line, and reading that output back reproduces it exactly.
TEST(IniFile, ByteOrderMarkWrittenOnItsOwnLine) {
    IniFile ini = IniFile::Parse("\xEF\xBB\xBF[playlist]\r\nfile1=caf\xC3\xA9\r\n");
    EXPECT_TRUE(ini.HasByteOrderMark());
    EXPECT_EQ(ini.GroupValues("playlist")["file1"], "caf\xC3\xA9");
    const std::string once = ini.Serialize();
    EXPECT_EQ(once, "\xEF\xBB\xBF\r\n[playlist]\r\nfile1 = caf\xC3\xA9\r\n");
    // Read back, the mark line is blank and the text stays the same.
    EXPECT_EQ(IniFile::Parse(once).Serialize(), once);
    EXPECT_FALSE(IniFile::Parse("[playlist]\r\n").HasByteOrderMark());
}

}  // namespace
