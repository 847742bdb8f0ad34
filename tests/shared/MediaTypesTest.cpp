// The media type tables of the player and of typebind, their queries and the open filter.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shared/MediaTypes.h"
#include "shared/PathParts.h"

namespace {

struct ExpectedRow {
    std::string extension;
    std::string description;
    int32_t kind;
};

// Copies the list in its own iteration order, so comparing against a vector checks the order of
// the rows as well as their content.
std::vector<ExpectedRow> Rows(const MediaTypeList& list) {
    std::vector<ExpectedRow> rows;
    for (const MediaType& t : list) rows.push_back({t.Extension, t.Description, t.Kind});
    return rows;
}

// Gtest compares the two vectors element by element with this operator, so a row matches only when
// extension, description and kind all agree.
bool operator==(const ExpectedRow& a, const ExpectedRow& b) {
    return a.extension == b.extension && a.description == b.description && a.kind == b.kind;
}

// Gtest finds PrintTo by lookup in the row's namespace, so a failing table prints each row as
// extension|description|kind instead of raw bytes.
void PrintTo(const ExpectedRow& r, std::ostream* os) {
    *os << r.extension << "|" << r.description << "|" << r.kind;
}

TEST(BuildMediaTypes, PlayerTableInListOrder) {
    MediaTypeList list;
    BuildMediaTypes(list);
    // Sixteen rows sorted by extension: the three aif rows have empty descriptions, and avi is the
    // only row of kind 1.
    const std::vector<ExpectedRow> expected = {
        {"aif", "", 0},
        {"aifc", "", 0},
        {"aiff", "", 0},
        {"avi", "AVI-Audio Video Interleaved", 1},
        {"it", "Impulse Tracker modules", 0},
        {"mo3", "MP3/OGG compressed MOD music", 0},
        {"mod", "Pro Tracker modules", 0},
        {"mp1", "MP1 Audio", 0},
        {"mp2", "MP2 Audio", 0},
        {"mp3", "MP3 Audio", 0},
        {"mtm", "Multi Tracker modules", 0},
        {"ogg", "Vorbis Ogg files", 0},
        {"s3m", "Scream Tracker modules", 0},
        {"umx", "Unreal\\Unreal Tournament music", 0},
        {"wav", "Wav Audio", 0},
        {"xm", "Fast Tracker 2 modules", 0},
    };
    EXPECT_EQ(Rows(list), expected);
}

TEST(BuildAssociationMediaTypes, SeventyFourSortedRows) {
    MediaTypeList list;
    BuildAssociationMediaTypes(list);
    // 74 rows but only 62 distinct extensions, so 12 rows are repeats; the avi, mp4, mpg and wmv
    // counts below (1 + 5 + 3 + 3 extra) account for all of them.
    ASSERT_EQ(list.Count(), 74);
    std::map<std::string, int> repeats;
    std::map<int32_t, int> kinds;
    std::vector<std::string> distinct;
    const MediaType* previous = nullptr;
    for (const MediaType& t : list) {
        if (previous) {
            // The neighbour check is case-blind and allows equality, so repeated extensions may
            // sit side by side, and their order among themselves is not checked.
            EXPECT_LE(CompareKeysNoCase(previous->Extension, t.Extension), 0);
        }
        // An extension is recorded only when it differs from the previous row, so the distinct
        // list is right only because the sort check above keeps repeats adjacent.
        if (!previous || previous->Extension != t.Extension) distinct.push_back(t.Extension);
        previous = &t;
        ++repeats[t.Extension];
        ++kinds[t.Kind];
    }
    const std::vector<std::string> expectedDistinct = {
        "3g2", "3gp",  "3gp2", "aac",  "ac3",   "acc", "aif", "aifc", "aiff", "asf", "asx",
        "avi", "bik",  "d2v",  "dat",  "dts",   "dv",  "flc", "fli",  "flic", "flv", "ifo",
        "it",  "ivf",  "lmsff", "m1a", "m1v",   "m2a", "m4a", "mid",  "mo3",  "mod", "mov",
        "mp1", "mp2",  "mp2v", "mp3",  "mp4",   "mpa", "mpe", "mpeg", "mpg",  "mpga", "mtm",
        "ogg", "rec",  "rjt",  "rmj",  "rmp",   "rms", "rmx", "rsml", "s3m",  "smk", "umx",
        "vob", "wav",  "wm",   "wma",  "wmp",   "wmv", "xm"};
    EXPECT_EQ(distinct, expectedDistinct);
    EXPECT_EQ(repeats["avi"], 2);
    EXPECT_EQ(repeats["mp4"], 6);
    EXPECT_EQ(repeats["mpg"], 4);
    EXPECT_EQ(repeats["wmv"], 4);
    // 15 + 59 = 74, so every row has one of these two kinds.
    EXPECT_EQ(kinds[AssociationKindAudio], 15);
    EXPECT_EQ(kinds[AssociationKindOther], 59);
    // The player's audio rows carry kind 3; the video row's extension is among kind 4.
    EXPECT_EQ(MediaExtensionHasKind(list, "mp3", AssociationKindAudio), 1);
    EXPECT_EQ(MediaExtensionHasKind(list, "avi", AssociationKindOther), 1);
    // Neither of the two avi rows has the audio kind.
    EXPECT_EQ(MediaExtensionHasKind(list, "avi", AssociationKindAudio), 0);
}

TEST(MediaQueries, ExtensionAndKindLookups) {
    MediaTypeList list;
    BuildMediaTypes(list);
    struct Case {
        std::string ext;
        int isMedia;
        int audio;
        int video;
    };
    // Columns are IsMediaExtension, then the audio and video kind checks: "MP3" gives 0 for the
    // first but 1 for the audio check, so extension matching is case-sensitive while the kind
    // check is case-blind.
    const Case cases[] = {
        {"mp3", 1, 1, 0}, {"MP3", 0, 1, 0}, {"Mp3", 0, 1, 0}, {"avi", 1, 0, 1},
        {"AVI", 0, 0, 1}, {"xm", 1, 1, 0},  {"aif", 1, 1, 0}, {"aiff", 1, 1, 0},
        {"txt", 0, 0, 0}, {"", 0, 0, 0},    {"mp", 0, 0, 0},  {"mp33", 0, 0, 0},
        {"mp4", 0, 0, 0},  // registered by typebind only: the player refuses it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsMediaExtension(list, c.ext), c.isMedia) << c.ext;
        EXPECT_EQ(MediaExtensionHasKind(list, c.ext, MediaKindAudio), c.audio) << c.ext;
        EXPECT_EQ(MediaExtensionHasKind(list, c.ext, MediaKindVideo), c.video) << c.ext;
    }
}

TEST(MediaQueries, PathsClassifiedByTheExtensionRule) {
    MediaTypeList list;
    BuildMediaTypes(list);
    struct Case {
        std::string path;
        int accepted;
        int video;
    };
    const Case cases[] = {
        {"C:\\Music\\Song.MP3", 1, 0},
        {"/music/Song.MP3", 1, 0},
        {"archive.mp3\\notes", 0, 0},
        {"/videos/movie.AVI", 1, 1},
        {"/music/readme.txt", 0, 0},
        {"/music/tune.Xm", 1, 0},
    };
    for (const Case& c : cases) {
        // MediaExtensionOf lower-cases the extension ("MP3" becomes "mp3"), so upper-case paths
        // pass the case-sensitive extension check; a dot before the last separator yields no
        // extension.
        std::string ext = MediaExtensionOf(c.path);
        EXPECT_EQ(IsMediaExtension(list, ext), c.accepted) << c.path;
        EXPECT_EQ(MediaExtensionHasKind(list, ext, MediaKindVideo), c.video) << c.path;
    }
}

TEST(MediaQueries, FirstMatchDecidesAndWalkMovesCursor) {
    MediaTypeList list;
    InsertMediaTypeSorted(list, "abc", "", 0);
    InsertMediaTypeSorted(list, "abc", "", 1);
    InsertMediaTypeSorted(list, "zzz", "", 0);
    // The kind check walks past the first "abc" row (kind 0) and stops on the second, which has
    // kind 1.
    EXPECT_EQ(MediaExtensionHasKind(list, "ABC", 1), 1);
    // The cursor is left on the matching row, the second "abc" at index 1.
    EXPECT_EQ(list.Index(), 1);
    EXPECT_EQ(IsMediaExtension(list, "abc"), 1);
    // IsMediaExtension stops on the first "abc" row and moves the cursor back to index 0.
    EXPECT_EQ(list.Index(), 0);
    EXPECT_EQ(IsMediaExtension(list, "none"), 0);
    // A miss leaves the cursor on the last row, index 2 of three.
    EXPECT_EQ(list.Index(), 2);
}

TEST(BuildOpenFilter, PlayerTableTextExactly) {
    MediaTypeList list;
    BuildMediaTypes(list);
    // Label|pattern pairs in this order: every row, then the kind-0 rows, then the rows of other
    // kinds, then one pair per row in table order, and finally All files; a description that is
    // too short is replaced by the upper-cased extension, so "aif" becomes "AIF".
    const std::string expected =
        "Vesk-layable|*.aif;*.aifc;*.aiff;*.avi;*.it;*.mo3;*.mod;*.mp1;*.mp2;*.mp3;*.mtm;*.ogg;"
        "*.s3m;*.umx;*.wav;*.xm|"
        "Native formats - aif/aifc/aiff/it/mo3/mod/mp1/mp2/mp3/mtm/ogg/s3m/umx/wav/xm|"
        "*.aif;*.aifc;*.aiff;*.it;*.mo3;*.mod;*.mp1;*.mp2;*.mp3;*.mtm;*.ogg;*.s3m;*.umx;*.wav;"
        "*.xm|"
        "Other media - avi|*.avi|"
        "AIF (*.aif)|*.aif|AIFC (*.aifc)|*.aifc|AIFF (*.aiff)|*.aiff|"
        "AVI-Audio Video Interleaved (*.avi)|*.avi|Impulse Tracker modules (*.it)|*.it|"
        "MP3/OGG compressed MOD music (*.mo3)|*.mo3|Pro Tracker modules (*.mod)|*.mod|"
        "MP1 Audio (*.mp1)|*.mp1|MP2 Audio (*.mp2)|*.mp2|MP3 Audio (*.mp3)|*.mp3|"
        "Multi Tracker modules (*.mtm)|*.mtm|Vorbis Ogg files (*.ogg)|*.ogg|"
        "Scream Tracker modules (*.s3m)|*.s3m|Unreal\\Unreal Tournament music (*.umx)|*.umx|"
        "Wav Audio (*.wav)|*.wav|Fast Tracker 2 modules (*.xm)|*.xm|"
        "All files|*.*";
    EXPECT_EQ(BuildOpenFilter(list), expected);
}

TEST(BuildOpenFilter, ShortDescriptionsLabelledByUpperCasedExtension) {
    MediaTypeList list;
    InsertMediaTypeSorted(list, "ab", "xy", 0);     // 2 characters: too short
    InsertMediaTypeSorted(list, "cd", "Long", 1);   // more than 2: used
    EXPECT_EQ(BuildOpenFilter(list),
              "Vesk-layable|*.ab;*.cd|Native formats - ab|*.ab|Other media - cd|*.cd|"
              "AB (*.ab)|*.ab|Long (*.cd)|*.cd|All files|*.*");
}

}  // namespace
