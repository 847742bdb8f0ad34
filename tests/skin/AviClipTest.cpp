// The toggle clips as embedded, and the AVI clip reader on made-up and damaged clips.
#include <gmock/gmock.h>

#include <QImage>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "skin/AviClip.h"
#include "skin/Resources.h"

namespace {

// The expected shape of one embedded clip, keyed by its resource number.
struct ClipRow {
    int resource;
    int frames;
    double frameMs;
    int width;
    int height;
};

// The toggle clips; 153 and 155 are the repeat toggle's hover and idle clips for "on".
const std::vector<ClipRow>& Clips() {
    // Eighteen clips in three groups (150-155, 160-165, 180-185); all clips in a group share one
    // frame size.
    static const std::vector<ClipRow> rows = {
        {150, 1, 250, 11, 12},      {151, 25, 100, 11, 12},     {152, 2, 250, 11, 12},
        {153, 2, 250, 11, 12},      {154, 1, 250, 11, 12},      {155, 1, 250, 11, 12},
        {160, 9, 250, 11, 13},      {161, 9, 250, 11, 13},      {162, 2, 250, 11, 13},
        {163, 2, 250, 11, 13},      {164, 1, 33.366, 11, 13},   {165, 1, 33.366, 11, 13},
        {180, 11, 125, 20, 11},     {181, 1, 125, 20, 11},      {182, 2, 125, 20, 11},
        {183, 2, 125, 20, 11},      {184, 1, 33.366, 20, 11},   {185, 1, 125, 20, 11},
    };
    return rows;
}

// Each frame must have the clip's size and RGB888 format, and the frame time must match to within
// 0.0005 ms, which is fine enough to tell 33.366 from 33.37.
TEST(AviClips, EveryClipHasItsFramesSizeAndFrameTime) {
    for (const ClipRow& row : Clips()) {
        SCOPED_TRACE(row.resource);
        const auto clip = skin::ReadAviClip(skin::AviClipData(row.resource));
        ASSERT_TRUE(clip.has_value());
        EXPECT_EQ(clip->width, row.width);
        EXPECT_EQ(clip->height, row.height);
        EXPECT_NEAR(clip->frameMs, row.frameMs, 0.0005);
        ASSERT_EQ(clip->frames.size(), static_cast<std::size_t>(row.frames));
        for (const QImage& frame : clip->frames) {
            EXPECT_EQ(frame.size(), QSize(row.width, row.height));
            EXPECT_EQ(frame.format(), QImage::Format_RGB888);
        }
    }
}

TEST(AviClips, NumbersWithoutAClipGiveNothing) {
    // Each group's neighbours (149, 156, 159, 166, 179, 186) plus 0, -1 and 1000 must have no
    // data.
    for (int resource : {0, -1, 149, 156, 159, 166, 179, 186, 1000}) {
        SCOPED_TRACE(resource);
        EXPECT_TRUE(skin::AviClipData(resource).empty());
    }
}

// The "on" clips must not look like the "off" ones, or the toggle would hide its state.
TEST(AviClips, OnAndOffClipsOfEachToggleDiffer) {
    // Each pair is {off, on}, and only the first frames are compared.
    const std::vector<std::pair<int, int>> pairs = {
        {150, 151}, {152, 153}, {154, 155}, {160, 161}, {162, 163}, {164, 165}, {180, 181},
        {182, 183}, {184, 185}};
    for (const auto& [off, on] : pairs) {
        SCOPED_TRACE(off);
        const auto a = skin::ReadAviClip(skin::AviClipData(off));
        const auto b = skin::ReadAviClip(skin::AviClipData(on));
        ASSERT_TRUE(a && b);
        EXPECT_NE(a->frames.front(), b->frames.front());
    }
}

TEST(AviClips, AnimatedClipsChangeFromFrameToFrame) {
    // The multi-frame clips: 25, 9 and 11 frames.
    for (int resource : {151, 161, 180}) {
        SCOPED_TRACE(resource);
        const auto clip = skin::ReadAviClip(skin::AviClipData(resource));
        ASSERT_TRUE(clip);
        for (std::size_t i = 1; i < clip->frames.size(); ++i) EXPECT_NE(clip->frames[i], clip->frames[i - 1]) << i;
    }
}

// --- hand-built clips -------------------------------------------------------------------

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    // Little-endian with the low byte first, so 40000 (0x9C40) is written as 40, 9C, 00, 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void Put16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

// Copies exactly four bytes and no terminator.
void PutId(std::vector<unsigned char>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// The size field counts the body without the pad byte, which is added when the length is odd so
// that the next chunk starts at an even offset: a 3-byte body gives a 12-byte chunk with size 3.
std::vector<unsigned char> Chunk(const char* id, const std::vector<unsigned char>& body) {
    std::vector<unsigned char> out;
    PutId(out, id);
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
    return out;
}

// The four-byte list type goes inside the body, so the LIST size includes it.
std::vector<unsigned char> List(const char* type, const std::vector<unsigned char>& payload) {
    std::vector<unsigned char> body;
    PutId(body, type);
    body.insert(body.end(), payload.begin(), payload.end());
    return Chunk("LIST", body);
}

// The left operand is taken by value and extended, so chaining pieces with + leaves the right
// operand untouched.
std::vector<unsigned char> operator+(std::vector<unsigned char> a, const std::vector<unsigned char>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The defaults describe a 2 x 2, 24-bit, uncompressed clip at 40 ms per frame; scale and rate are
// 0, so only the main header supplies the frame time.
struct AviLayout {
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t microseconds = 40000;
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    std::vector<std::vector<unsigned char>> frames;
};

// Layout: a RIFF "AVI " chunk holding an hdrl list (avih, then an strl list with strh and strf)
// and a movi list with one 00db chunk per frame, in order.
std::vector<unsigned char> BuildAvi(const AviLayout& s) {
    std::vector<unsigned char> avih;
    // The avih body is the per-frame time in microseconds followed by 13 zero fields, 56 bytes in
    // all.
    Put32(avih, s.microseconds);
    for (int i = 0; i < 13; ++i) Put32(avih, 0);
    std::vector<unsigned char> strh;
    PutId(strh, "vids");
    PutId(strh, "DIB ");
    // The three zero fields place scale at offset 20 and rate at offset 24 of the 56-byte stream
    // header.
    for (int i = 0; i < 3; ++i) Put32(strh, 0);
    Put32(strh, s.scale);
    Put32(strh, s.rate);
    for (int i = 0; i < 7; ++i) Put32(strh, 0);
    std::vector<unsigned char> strf;
    // A 40-byte bitmap header: size 40, width, height, one plane, bit count, compression and five
    // zero fields.
    Put32(strf, 40);
    Put32(strf, static_cast<std::uint32_t>(s.width));
    Put32(strf, static_cast<std::uint32_t>(s.height));
    Put16(strf, 1);
    Put16(strf, s.bitCount);
    Put32(strf, s.compression);
    for (int i = 0; i < 5; ++i) Put32(strf, 0);
    std::vector<unsigned char> movi;
    for (const auto& f : s.frames) movi = movi + Chunk("00db", f);
    const auto hdrl = List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));
    std::vector<unsigned char> body;
    PutId(body, "AVI ");
    body = body + hdrl + List("movi", movi);
    return Chunk("RIFF", body);
}

// 2 x 2 pixels, rows padded to 8 bytes: first stored row, then second stored row (BGR).
std::vector<unsigned char> TwoRowFrame(unsigned char firstRowBlue, unsigned char secondRowBlue) {
    // Each 2-pixel row holds 6 bytes of BGR padded to 8, a multiple of four, giving 16 bytes per
    // frame.
    return {firstRowBlue, 2, 3, firstRowBlue, 2, 3, 0, 0, secondRowBlue, 5, 6, secondRowBlue, 5, 6, 0, 0};
}

TEST(AviClipReader, RowsAreBottomUpUnlessTheHeightIsNegative) {
    AviLayout layout;
    layout.frames = {TwoRowFrame(10, 20)};
    const auto bottomUp = skin::ReadAviClip(BuildAvi(layout));
    ASSERT_TRUE(bottomUp);
    // With a positive height the first stored row is the bottom one (y = 1), and the stored bytes
    // 10, 2, 3 (BGR) read as qRgb(3, 2, 10).
    EXPECT_EQ(bottomUp->frames[0].pixel(0, 1), qRgb(3, 2, 10));   // first stored row at the bottom
    EXPECT_EQ(bottomUp->frames[0].pixel(1, 0), qRgb(6, 5, 20));
    // A negative height means top-down rows, and the reported height is its absolute value.
    layout.height = -2;
    const auto topDown = skin::ReadAviClip(BuildAvi(layout));
    ASSERT_TRUE(topDown);
    EXPECT_EQ(topDown->height, 2);
    EXPECT_EQ(topDown->frames[0].pixel(0, 0), qRgb(3, 2, 10));
    EXPECT_EQ(topDown->frames[0].pixel(1, 1), qRgb(6, 5, 20));
}

TEST(AviClipReader, FrameTimeFallsBackToTheStreamRate) {
    AviLayout layout;
    layout.frames = {TwoRowFrame(1, 1)};
    // With no main-header time the stream gives scale/rate seconds per frame: 1/8 s = 125 ms.
    layout.microseconds = 0;
    layout.scale = 1;
    layout.rate = 8;
    const auto clip = skin::ReadAviClip(BuildAvi(layout));
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->frameMs, 125.0);
}

TEST(AviClipReader, UnusableHeadersAreRefused) {
    struct Case {
        const char* what;
        AviLayout layout;
    };
    std::vector<Case> cases;
    // Each case changes one field of the default layout, which reads on its own, so that change
    // alone must be the reason for refusal.
    auto with = [](auto change) {
        AviLayout s;
        s.frames = {TwoRowFrame(1, 2)};
        change(s);
        return s;
    };
    cases.push_back({"8-bit frames", with([](AviLayout& s) { s.bitCount = 8; })});
    cases.push_back({"compressed", with([](AviLayout& s) { s.compression = 0x47504A4D; })});
    cases.push_back({"zero width", with([](AviLayout& s) { s.width = 0; })});
    cases.push_back({"negative width", with([](AviLayout& s) { s.width = -4; })});
    cases.push_back({"huge width", with([](AviLayout& s) { s.width = 100000; })});
    // INT32_MIN has no positive counterpart in int32, so its absolute value cannot be taken.
    cases.push_back({"lowest height", with([](AviLayout& s) { s.height = INT32_MIN; })});
    // Both sources of frame time are zero here, since scale and rate also stay 0.
    cases.push_back({"no frame time", with([](AviLayout& s) { s.microseconds = 0; })});
    cases.push_back({"no frames", with([](AviLayout& s) { s.frames.clear(); })});
    // Four bytes, where a 2 x 2 24-bit frame needs 16.
    cases.push_back({"frame too short", with([](AviLayout& s) { s.frames = {{1, 2, 3, 4}}; })});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(skin::ReadAviClip(BuildAvi(c.layout)).has_value());
    }
}

TEST(AviClipReader, GarbageIsRefused) {
    std::mt19937 random(6);
    // Empty input, a bare RIFF id, and a RIFF chunk of size 0 with nothing after the form type.
    std::vector<std::vector<unsigned char>> cases = {{}, {'R', 'I', 'F', 'F'}, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}};
    // Both sizes of 0xFFFFFFFF claim far more bytes than follow.
    std::vector<unsigned char> hugeChunk = {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'A', 'V', 'I', ' ',
                                            'L', 'I', 'S', 'T', 0xFF, 0xFF, 0xFF, 0xFF, 'h', 'd', 'r', 'l'};
    cases.push_back(hugeChunk);
    for (int i = 0; i < 50; ++i) {
        std::vector<unsigned char> noise(static_cast<std::size_t>(random() % 2000));
        for (auto& b : noise) b = static_cast<unsigned char>(random());
        // Even rounds begin with a RIFF/AVI header, so the reader gets past its first checks and
        // into the noise.
        if (i % 2 == 0 && noise.size() >= 12) std::copy_n("RIFF\xff\xff\0\0AVI ", 12, noise.begin());
        cases.push_back(noise);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(skin::ReadAviClip(cases[i]).has_value());
    }
}

// Every cut of a real clip is safe; complete frames before the cut are kept.
TEST(AviClipReader, TruncatedClipsKeepTheirCompleteFramesOrAreRefused) {
    // Clip 151 has 25 frames; every prefix length from 0 to the full size is tried.
    const auto full = skin::AviClipData(151);
    const auto whole = skin::ReadAviClip(full);
    ASSERT_TRUE(whole);
    std::size_t previous = 0;
    for (std::size_t length = 0; length <= full.size(); ++length) {
        const auto clip = skin::ReadAviClip(full.first(length));
        const std::size_t frames = clip ? clip->frames.size() : 0;
        // The frame count never drops as the prefix grows, and each kept frame equals the same
        // frame of the whole clip.
        ASSERT_GE(frames, previous) << length;   // more data never loses a frame
        ASSERT_LE(frames, whole->frames.size());
        for (std::size_t i = 0; i < frames; ++i) ASSERT_EQ(clip->frames[i], whole->frames[i]) << length;
        previous = frames;
    }
    // Half the bytes of a 25-frame clip should give somewhere between 6 and 19 frames.
    const auto half = skin::ReadAviClip(full.first(full.size() / 2));
    ASSERT_TRUE(half);
    EXPECT_GT(half->frames.size(), 5u);
    EXPECT_LT(half->frames.size(), 20u);
}

TEST(AviClipReader, CorruptedBytesNeverBreakTheReader) {
    const auto full = skin::AviClipData(180);
    std::mt19937 random(180);
    for (int round = 0; round < 300; ++round) {
        std::vector<unsigned char> bytes(full.begin(), full.end());
        // Four bytes at random positions are overwritten each round; the seed makes every run use
        // the same damage.
        for (int k = 0; k < 4; ++k) bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
        const auto clip = skin::ReadAviClip(bytes);
        if (!clip) continue;
        // When a damaged clip is still accepted, it must have a positive frame time, and every
        // frame must have the reported size.
        EXPECT_GT(clip->frameMs, 0);
        for (const QImage& f : clip->frames) EXPECT_EQ(f.size(), QSize(clip->width, clip->height));
    }
}

}  // namespace
