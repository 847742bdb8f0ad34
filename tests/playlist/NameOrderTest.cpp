// The order of a folder's names: case ignored, runs of digits as numbers, UTF-8 case folded.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "playlist/NameOrder.h"

namespace {

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

TEST(NameOrder, ComparesAsAPersonReads) {
    struct Case {
        std::string a, b;
        int order;  // -1: a first, 1: b first
    };
    const Case cases[] = {
        {"track2.mp3", "track10.mp3", -1},
        {"Track2.mp3", "track10.mp3", -1},
        {"track9", "track10", -1},
        {"a1b2", "a1b10", -1},
        {"2", "10", -1},
        {"a.wav", "B.wav", -1},
        {"alpha", "Beta", -1},
        {"beta", "GAMMA", -1},
        {"", "a", -1},
        {"a", "a1", -1},
        {"a.mp3", "a1.mp3", -1},     // "." before any digit
        {"a 2", "a10", -1},          // " " before any digit
        {"file9.mp3", "file09b.mp3", -1},
        {"99999999999999999999", "100000000000000000000", -1},  // wider than 64 bits
        {"18446744073709551616", "18446744073709551617", -1},
        // Equal as read: the bytes decide, upper case and leading zeros first.
        {"ABC", "abc", -1},
        {"track02", "track2", -1},
        {"Track2", "track02", -1},
        // UTF-8 letters fold too: "Ä" is read as "ä", after "z".
        {"\xC3\xA4" "b", "\xC3\x84" "rger", -1},
        {"zeta", "\xC3\x84" "rger", -1},
        {"\xC3\x84", "\xC3\xA4", -1},
        // Bytes that are not UTF-8 (a lone lead, an overlong form) come after any character.
        {"\xF0\x9F\x8E\xB5", "\xC3", -1},
        {"z", "\xFF", -1},
        {"\xC3\x84", "\xC0\x80", -1},
        {"\xFE", "\xFF", -1},
        {"\xEE\x80\x80", "\xED\xA0\x80", -1},          // a surrogate's encoding is not UTF-8
        {"\xF4\x8F\xBF\xBF", "\xF4\x90\x80\x80", -1},  // nor is a value past U+10FFFF
        {"\xE2\x82", "\xE2\x82\xAC", 1},              // a cut character after a whole one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CompareNamesNaturally(c.a, c.b)), c.order) << c.a << " | " << c.b;
        EXPECT_EQ(Sign(CompareNamesNaturally(c.b, c.a)), -c.order) << c.b << " | " << c.a;
    }
    for (const char* same : {"", "a", "track07.mp3", "\xC3\x84", "\xFF"}) {
        EXPECT_EQ(CompareNamesNaturally(same, same), 0) << same;
    }
}

// Any starting order sorts to the same list.
TEST(NameOrder, SortsShuffledNamesToOneOrder) {
    const std::vector<std::string> expected = {
        "01 Intro.mp3",  "1 intro.mp3", "2 Song.mp3",   "10 Song.mp3", "a.wav",
        "B.wav",         "disc 1",      "Disc 2",       "disc 10",     "track1.wav",
        "Track2.wav",    "track02.wav", "track10.wav",  "Zeta.wav",    "\xC3\xA4" "b.wav",
        "\xC3\x84" "rger.wav",
    };
    std::mt19937 rng(5);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> names = expected;
        std::shuffle(names.begin(), names.end(), rng);
        std::sort(names.begin(), names.end(), NameComesFirst);
        EXPECT_EQ(names, expected) << "round " << round;
    }
}

}  // namespace
