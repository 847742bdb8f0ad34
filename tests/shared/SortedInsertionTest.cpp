// Sorted positioning: the case-blind comparison and where each key lands in a cursor list.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "shared/LinkedListSort.h"

namespace {

struct Keyed {
    std::string key;
    int tag = 0;  // tells equal keys apart
};

using KeyedList = CursorList<Keyed>;

std::string_view KeyOf(const Keyed& k) { return k.key; }

void InsertSorted(KeyedList& list, const std::string& key, int tag = 0) {
    FindSortedPosition(list, key, KeyOf);
    Keyed& added = list.Insert();
    added.key = key;
    added.tag = tag;
}

std::vector<std::string> Keys(const KeyedList& list) {
    std::vector<std::string> keys;
    for (const Keyed& k : list) keys.push_back(k.key);
    return keys;
}

TEST(CompareKeysNoCase, ThreeWayWithAsciiFolding) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"xm", "XM", 0},   {"mp3", "mp2", 1}, {"aif", "aifc", -1}, {"AIFC", "aif", 1},
        {"", "", 0},       {"", "a", -1},     {"Z", "a", 1},       {"_", "a", -1},
        // '_' (0x5F) sorts after 'Z' byte-wise but before it once Z counts as z.
        {"_", "Z", -1},    {"\xC4", "\xE4", -1},  // only A..Z fold
        {"\x80", "z", 1},  // bytes compare unsigned
    };
    for (const Case& c : cases) {
        int r = CompareKeysNoCase(c.a, c.b);
        int sign = r < 0 ? -1 : (r > 0 ? 1 : 0);
        EXPECT_EQ(sign, c.sign) << c.a << " vs " << c.b;
    }
}

TEST(FindSortedPosition, MediaInsertionOrderGivesSortedTable) {
    KeyedList list;
    for (const char* key : {"wav", "mp1", "mp3", "mp2", "ogg", "mo3", "xm", "it", "s3m", "mtm",
                            "mod", "umx", "aiff", "aif", "aifc", "avi"}) {
        InsertSorted(list, key);
    }
    const std::vector<std::string> expected = {"aif", "aifc", "aiff", "avi", "it",  "mo3",
                                               "mod", "mp1",  "mp2",  "mp3", "mtm", "ogg",
                                               "s3m", "umx",  "wav",  "xm"};
    EXPECT_EQ(Keys(list), expected);
}

TEST(FindSortedPosition, EmptyListPlacesAtHead) {
    KeyedList list;
    EXPECT_EQ(FindSortedPosition(list, "mp3", KeyOf), 0);
    EXPECT_EQ(list.Current(), nullptr);
    InsertSorted(list, "mp3");
    EXPECT_EQ(Keys(list), std::vector<std::string>{"mp3"});
}

TEST(FindSortedPosition, EqualKeyGoesDirectlyAfterExisting) {
    KeyedList list;
    for (const char* key : {"avi", "mp3", "xm"}) InsertSorted(list, key);
    EXPECT_EQ(FindSortedPosition(list, "XM", KeyOf), 1);
    ASSERT_NE(list.Current(), nullptr);
    EXPECT_EQ(list.Current()->key, "xm");
    InsertSorted(list, "XM", 7);
    InsertSorted(list, "MP3", 8);
    std::vector<std::string> expected = {"avi", "mp3", "MP3", "xm", "XM"};
    EXPECT_EQ(Keys(list), expected);
}

// For every list of sorted distinct keys up to 12 long and every key that could be inserted
// (before, between, after and equal to each element), the cursor ends on the element after
// which the key belongs.
TEST(FindSortedPosition, CursorLandsAfterItsPredecessorForEverySizeAndKey) {
    for (int size = 0; size <= 12; ++size) {
        KeyedList list;
        // keys "b", "d", "f", ...: odd letters are gaps, even letters are present
        for (int i = 0; i < size; ++i) {
            list.Last();
            Keyed& k = list.Insert();
            k.key = std::string(1, static_cast<char>('b' + 2 * i));
        }
        for (int probe = 0; probe <= 2 * size; ++probe) {
            std::string key(1, static_cast<char>('a' + probe));
            bool present = probe % 2 == 1;
            int predecessor = present ? probe / 2 : probe / 2 - 1;  // index, -1: head
            SCOPED_TRACE("size " + std::to_string(size) + " key " + key);
            EXPECT_EQ(FindSortedPosition(list, key, KeyOf), present ? 1 : 0);
            EXPECT_EQ(list.Index(), predecessor);
        }
    }
}

TEST(FindSortedPosition, RandomInsertionOrdersStaySorted) {
    std::mt19937 rng(12345);
    std::vector<std::string> pool;
    for (char a = 'a'; a <= 'f'; ++a) {
        for (char b : {'0', 'X', 'x', 'z'}) pool.push_back(std::string{a, b});
    }
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> keys(pool.begin(), pool.begin() + 1 + round % pool.size());
        // repeats and mixed case
        keys.push_back(keys.front());
        std::shuffle(keys.begin(), keys.end(), rng);
        KeyedList list;
        for (size_t i = 0; i < keys.size(); ++i) InsertSorted(list, keys[i], static_cast<int>(i));
        std::vector<std::string> got = Keys(list);
        ASSERT_EQ(got.size(), keys.size());
        for (size_t i = 1; i < got.size(); ++i) {
            ASSERT_LE(CompareKeysNoCase(got[i - 1], got[i]), 0) << "round " << round;
        }
        std::vector<std::string> sortedInput = keys, sortedOutput = got;
        std::sort(sortedInput.begin(), sortedInput.end());
        std::sort(sortedOutput.begin(), sortedOutput.end());
        EXPECT_EQ(sortedInput, sortedOutput);
    }
}

}  // namespace
