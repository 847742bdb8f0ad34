// The three GIF animations: frames, delays and size, and Qt playing each once.
#include <gmock/gmock.h>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QMovie>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "skin/Resources.h"

namespace {

// QMovie takes the time it spent decoding a frame off that frame's delay; slow builds (the
// sanitizers) spend a few milliseconds.
constexpr int kDecodeAllowanceMs = 20;

using ::testing::ElementsAreArray;

// QMovie hands out pixmaps, which need the GUI application.
class GifMovies : public ::testing::Test {
protected:
    // argc and argv are static because QGuiApplication keeps referring to them for as long as it
    // lives.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "skin_animations_test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app_.reset(); }
    // One application is shared by every test of the suite and destroyed after the last one.
    static inline std::unique_ptr<QGuiApplication> app_;
};

// What a walk over the GIF blocks finds (the GIF89a format document, sections 17-27).
struct GifFacts {
    bool ok = false;
    std::string version;
    int width = 0;
    int height = 0;
    // GIF delays are stored in hundredths of a second, so each one is multiplied by 10.
    std::vector<int> delaysMs;          // one per graphic control extension
    int images = 0;                     // image descriptors
    int applicationExtensions = 0;      // where a looping block ("NETSCAPE2.0") would live
};

// A sub-block is a length byte followed by that many bytes, and a zero length ends the chain; the
// result is the position just past that terminator.
std::size_t SkipSubBlocks(std::span<const unsigned char> gif, std::size_t pos) {
    while (pos < gif.size() && gif[pos] != 0) pos += 1 + gif[pos];
    return pos + 1;
}

GifFacts ParseGif(std::span<const unsigned char> gif) {
    GifFacts facts;
    // 13 bytes cover the 6-byte signature and the 7-byte logical screen descriptor.
    if (gif.size() < 13) return facts;
    facts.version.assign(reinterpret_cast<const char*>(gif.data()), 6);
    facts.width = gif[6] | gif[7] << 8;
    facts.height = gif[8] | gif[9] << 8;
    std::size_t pos = 13;
    // Bit 7 flags a global color table of 3 x 2^(n+1) bytes, where n is the low three bits: n = 7
    // gives 3 << 8 = 768 bytes.
    if (gif[10] & 0x80) pos += 3u << ((gif[10] & 7) + 1);
    while (pos < gif.size()) {
        const unsigned char block = gif[pos];
        // ok becomes true only when the 0x3B trailer is reached.
        if (block == 0x3B) {
            facts.ok = true;
            return facts;
        }
        if (block == 0x21 && pos + 2 < gif.size()) {
            const unsigned char label = gif[pos + 1];
            // A graphic control extension holds its delay at offsets 4 and 5 after the introducer,
            // so a stored 8 becomes 80 ms.
            if (label == 0xF9 && pos + 5 < gif.size()) facts.delaysMs.push_back(10 * (gif[pos + 4] | gif[pos + 5] << 8));
            if (label == 0xFF) ++facts.applicationExtensions;
            pos = SkipSubBlocks(gif, pos + 2);
        } else if (block == 0x2C && pos + 10 < gif.size()) {
            ++facts.images;
            const unsigned char packed = gif[pos + 9];
            pos += 10;
            if (packed & 0x80) pos += 3u << ((packed & 7) + 1);
            pos = SkipSubBlocks(gif, pos + 1);   // LZW minimum code size, then the data
        } else {
            // Any other byte stops the walk with ok left false.
            return facts;
        }
    }
    return facts;
}

// Expands (count, ms) runs, so {{19, 80}, {1, 2570}} gives nineteen 80s then 2570, 20 delays in
// all.
std::vector<int> Delays(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> out;
    for (const auto& [count, ms] : runs) out.insert(out.end(), count, ms);
    return out;
}

struct GifRow {
    const char* name;
    int frames;
    std::vector<int> delaysMs;
};

const std::vector<GifRow>& Animations() {
    // Each frame count equals the sum of its run counts, for example 7 + 1 + 6 + 1 = 15 for the
    // farewell.
    static const std::vector<GifRow> rows = {
        {"helloan.gif", 20, Delays({{19, 80}, {1, 2570}})},
        {"loadan.gif", 20, Delays({{19, 80}, {1, 2570}})},
        {"byean.gif", 15, Delays({{7, 80}, {1, 580}, {6, 80}, {1, 2400}})},
    };
    return rows;
}

TEST(GifAnimations, FramesDelaysAndSizeAsListedWithoutLooping) {
    for (const GifRow& row : Animations()) {
        SCOPED_TRACE(row.name);
        const GifFacts facts = ParseGif(skin::EmbeddedGif(row.name));
        ASSERT_TRUE(facts.ok);
        EXPECT_EQ(facts.version, "GIF89a");
        EXPECT_EQ(facts.width, 62);
        EXPECT_EQ(facts.height, 19);
        EXPECT_EQ(facts.images, row.frames);
        EXPECT_THAT(facts.delaysMs, ElementsAreArray(row.delaysMs));
        // No application extension means no looping block, so the animation plays once.
        EXPECT_EQ(facts.applicationExtensions, 0);
    }
}

TEST_F(GifMovies, QtPlaysEachOnceWithEveryFrameDecodable) {
    for (const GifRow& row : Animations()) {
        SCOPED_TRACE(row.name);
        const auto bytes = skin::EmbeddedGif(row.name);
        QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        QBuffer buffer(&data);
        QMovie movie(&buffer, "gif");
        ASSERT_TRUE(movie.isValid());
        // QMovie reports 0 when the movie does not loop.
        EXPECT_EQ(movie.loopCount(), 0);
        EXPECT_EQ(movie.frameCount(), row.frames);
        for (int i = 0; i < row.frames; ++i) {
            ASSERT_TRUE(movie.jumpToFrame(i)) << i;
            EXPECT_EQ(movie.currentImage().size(), QSize(62, 19));
            const int declared = row.delaysMs[static_cast<std::size_t>(i)];
            // A delay is accepted when it lies between the declared value minus the decode
            // allowance and the declared value.
            EXPECT_LE(movie.nextFrameDelay(), declared) << i;
            EXPECT_GE(movie.nextFrameDelay(), declared - kDecodeAllowanceMs) << i;
        }
    }
}

TEST_F(GifMovies, TheGreetingEndsOnALitPicture) {
    const auto bytes = skin::EmbeddedGif("helloan.gif");
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    QMovie movie(&buffer, "gif");
    ASSERT_TRUE(movie.jumpToFrame(0));
    const QImage first = movie.currentImage();
    for (int i = 1; i <= 19; ++i) ASSERT_TRUE(movie.jumpToFrame(i)) << i;   // the reader goes forward only
    const QImage last = movie.currentImage();
    // A pixel counts as lit when its gray level is above 120.
    auto litPixels = [](const QImage& image) {
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) lit += qGray(image.pixel(x, y)) > 120 ? 1 : 0;
        return lit;
    };
    EXPECT_EQ(litPixels(first), 0);
    // More than 100 of the 62 x 19 = 1178 pixels must be lit.
    EXPECT_GT(litPixels(last), 100);
}

TEST(GifAnimations, UnknownNamesGiveNothing) {
    // Lookup is by exact name: a different case or any directory prefix gives no data.
    for (const char* name : {"", "hello.gif", "HELLOAN.GIF", "../gif/helloan.gif", "gif/helloan.gif"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(skin::EmbeddedGif(name).empty());
    }
}

}  // namespace
