// The skin images: inventory, sizes and channels, decoding in both forms, the digit strips.
#include <gmock/gmock.h>

#include <QImage>
#include <algorithm>
#include <cstring>
#include <vector>

#include "skin/PngDecode.h"
#include "skin/Resources.h"

namespace {

// One expected image: its number, pixel size, and whether its PNG has an alpha channel.
struct ImageRow {
    int number;
    int width;
    int height;
    bool alpha;
};

// The inventory of the skin images: number, size and whether the PNG carries alpha.
const std::vector<ImageRow>& Inventory() {
    // Built once, on first call, by an immediately invoked lambda held in a function-local static.
    static const std::vector<ImageRow> rows = [] {
        std::vector<ImageRow> r;
        // Adds every number from first to last inclusive with one size and no alpha. For example,
        // add(24, 29, 9, 9) pushes six 9x9 rows, 24 through 29.
        auto add = [&r](int first, int last, int w, int h) {
            for (int n = first; n <= last; ++n) r.push_back({n, w, h, false});
        };
        // Calls must run in rising number order, because the alpha marking below and the inventory
        // test both treat position i as number i + 1.
        add(1, 1, 6, 17), add(2, 2, 1, 17), add(3, 3, 17, 18), add(4, 4, 6, 1), add(5, 5, 17, 1);
        add(6, 6, 6, 6), add(7, 7, 1, 6), add(8, 8, 17, 6), add(9, 9, 1, 1), add(10, 10, 1, 17);
        add(11, 11, 7, 17);
        add(12, 12, 6, 17), add(13, 13, 1, 17), add(14, 14, 17, 18), add(15, 15, 6, 1);
        add(16, 16, 17, 1), add(17, 17, 6, 6), add(18, 18, 1, 6), add(19, 19, 17, 6);
        add(20, 20, 1, 1), add(21, 21, 83, 17);
        add(22, 22, 326, 100), add(23, 23, 51, 51);
        add(24, 29, 9, 9), add(30, 38, 64, 20), add(39, 47, 9, 9), add(48, 50, 10, 11);
        add(51, 62, 9, 100), add(63, 68, 20, 11), add(69, 77, 20, 20), add(78, 80, 64, 11);
        add(81, 82, 20, 29), add(83, 84, 64, 11), add(85, 85, 8, 11), add(86, 87, 300, 9);
        add(88, 89, 8, 9), add(90, 90, 133, 11), add(91, 94, 99, 11), add(95, 95, 326, 13);
        add(96, 101, 9, 9), add(102, 102, 140, 100), add(103, 103, 140, 7), add(104, 104, 35, 7);
        add(105, 107, 9, 100), add(108, 108, 7, 12), add(109, 109, 340, 280);
        add(110, 110, 136, 19), add(111, 111, 85, 11);
        // Indexes by number − 1, relying on that order. These 14 numbers are the only RGBA images.
        for (int n : {27, 28, 30, 40, 48, 76, 80, 81, 91, 93, 99, 102, 106, 109}) r[n - 1].alpha = true;
        return r;
    }();
    return rows;
}

TEST(SkinImages, InventoryCoversEveryNumberOnceWithNinetySevenRgbAndFourteenRgba) {
    const auto& rows = Inventory();
    // 111 rows make 97 RGB plus the 14 counted below.
    ASSERT_EQ(rows.size(), 111u);
    int rgba = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].number, static_cast<int>(i) + 1);
        rgba += rows[i].alpha ? 1 : 0;
    }
    EXPECT_EQ(rgba, 14);
}

TEST(SkinImages, EveryImageDecodesWithItsSizeAndChannels) {
    for (const ImageRow& row : Inventory()) {
        SCOPED_TRACE(row.number);
        const QImage image = skin::DecodeSkinImage(row.number);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), row.width);
        EXPECT_EQ(image.height(), row.height);
        // DecodeSkinImage keeps the stored channel count: RGBA comes out as ARGB32, RGB as 24-bit
        // RGB888.
        EXPECT_EQ(image.format(), row.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
        EXPECT_EQ(image.depth(), row.alpha ? 32 : 24);
    }
}

// IHDR sits right after the signature: width, height, bit depth, colour type, ..., interlace.
TEST(SkinImages, StoredPngsAreEightBitNonInterlacedRgbOrRgba) {
    // The fixed 8-byte PNG signature.
    const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const ImageRow& row : Inventory()) {
        SCOPED_TRACE(row.number);
        const auto png = skin::SkinPngData(row.number);
        // The signature (8), IHDR length and type (8), IHDR data (13) and CRC (4) add to 33 bytes,
        // so offsets up to 28 are in range. Offset 12 is the chunk type, 16 and 20 hold width and
        // height, 24 the bit depth, 25 the colour type (2 RGB, 6 RGBA) and 28 the interlace
        // method.
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(std::memcmp(png.data(), kSignature, 8), 0);
        EXPECT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
        EXPECT_EQ(png[24], 8) << "bit depth";
        EXPECT_EQ(png[25], row.alpha ? 6 : 2) << "colour type";
        EXPECT_EQ(png[28], 0) << "interlace";
    }
}

// The gadgets copy images opaquely; a transparent pixel would show differently elsewhere.
TEST(SkinImages, ImagesWithAlphaAreOpaqueEverywhere) {
    for (const ImageRow& row : Inventory()) {
        if (!row.alpha) continue;
        SCOPED_TRACE(row.number);
        const QImage image = skin::DecodeSkinImage(row.number);
        ASSERT_FALSE(image.isNull());
        for (int y = 0; y < image.height(); ++y) {
            // Each scanline of an ARGB32 image is a run of 32-bit QRgb values, one per pixel.
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            // ASSERT stops at the first transparent pixel instead of reporting every one.
            for (int x = 0; x < image.width(); ++x) ASSERT_EQ(qAlpha(line[x]), 255) << x << "," << y;
        }
    }
}

TEST(SkinImages, NumbersOutsideTheInventoryGiveNothing) {
    // 0 and −1 lie below the range, 112 is one past the last number (111), and 1000 is far out.
    // All three accessors must give nothing.
    for (int number : {0, -1, 112, 1000}) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(skin::DecodeSkinImage(number).isNull());
        EXPECT_TRUE(skin::DecodeOpaqueSkinImage(number).isNull());
        EXPECT_TRUE(skin::SkinPngData(number).empty());
    }
}

// The drawn form must show exactly what the stored pictures hold, alpha aside: compared pixel
// by pixel with the decode in the stored channels for every image of the skin.
TEST(SkinImages, OpaqueDecodeShowsEveryStoredColourOfEveryImage) {
    // Runs to the header's count rather than the inventory, so any image the resources hold is
    // covered.
    for (int number = 1; number <= skin::kSkinImageCount; ++number) {
        SCOPED_TRACE(number);
        // Converting to ARGB32 makes pixel() comparable across RGB888 and ARGB32 sources.
        const QImage stored = skin::DecodeSkinImage(number).convertToFormat(QImage::Format_ARGB32);
        const QImage drawn = skin::DecodeOpaqueSkinImage(number);
        ASSERT_EQ(drawn.format(), QImage::Format_RGB32);
        ASSERT_EQ(drawn.size(), stored.size());
        for (int y = 0; y < stored.height(); ++y) {
            for (int x = 0; x < stored.width(); ++x) {
                // ORing in 0xff000000 only forces alpha to 255. A stored half-alpha pixel
                // 0x800000ff must therefore come out as 0xff0000ff, with its colour not
                // premultiplied or blended.
                ASSERT_EQ(drawn.pixel(x, y), stored.pixel(x, y) | 0xff000000u) << x << "," << y;
            }
        }
    }
}

// A 2x1 RGBA PNG written by hand: red opaque, then blue at alpha 0x80.
std::vector<unsigned char> RedThenHalfBluePng() {
    return {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
        0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
        0xcf, 0xc0, 0xf0, 0x9f, 0x81, 0xe1, 0x7f, 0x03, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x0b, 0xcb,
        0x2e, 0xb1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
}

// Checks that red lands in the red channel and that the 0x80 alpha is kept as stored, not
// premultiplied.
TEST(SkinImages, DecodedPixelsMatchTheStoredChannelOrder) {
    const std::vector<unsigned char> png = RedThenHalfBluePng();
    const QImage image = skin::DecodePng(png);
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgba(0, 0, 255, 0x80));
}

TEST(SkinImages, OpaqueDecodeKeepsStraightColoursAndDropsAlpha) {
    const std::vector<unsigned char> png = RedThenHalfBluePng();
    const QImage image = skin::DecodePngOpaque(png);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    // A blend with black at alpha 0x80 would have given blue near 128 rather than 255.
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 255)) << "not blended with black";
    // The first 40 bytes hold the signature, IHDR and a few more bytes but no complete image data,
    // so the decode must fail with a null image.
    EXPECT_TRUE(skin::DecodePngOpaque(std::vector<unsigned char>(png.begin(), png.begin() + 40)).isNull());
}

TEST(SkinImages, DataThatIsNotAPngDecodesToNothing) {
    // Image 22 (326x100) serves as a real PNG from which the broken cases are built.
    const auto real = skin::SkinPngData(22);
    ASSERT_FALSE(real.empty());
    std::vector<unsigned char> corrupted(real.begin(), real.end());
    // Flips every bit of the middle byte.
    corrupted[corrupted.size() / 2] ^= 0xFF;   // breaks the compressed data or its checksum
    std::vector<unsigned char> badSignature(real.begin(), real.end());
    // Only the second signature byte is changed; the rest of the file stays valid.
    badSignature[1] = 'Q';
    // Cases, in SCOPED_TRACE order: empty input, signature alone, a 40-byte head, the first half,
    // corrupted, bad signature, and 4096 filler bytes.
    const std::vector<std::vector<unsigned char>> cases = {
        {},
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'},
        std::vector<unsigned char>(real.begin(), real.begin() + 40),
        std::vector<unsigned char>(real.begin(), real.begin() + static_cast<long>(real.size() / 2)),
        corrupted,
        badSignature,
        std::vector<unsigned char>(4096, 0xA5),
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(skin::DecodePng(cases[i]).isNull());
    }
}

// A colon is drawn two pixels to the left of where the digit before it ends, over that
// digit's last two columns; those columns must hold background only.
TEST(SkinImages, DigitStripsLeaveTheColumnsAColonOverlapsBlank) {
    // Image number, width of each of the ten digit glyphs, and width of the colon glyph after
    // them.
    struct Strip { int number; int digitWidth; int colonWidth; };
    for (const Strip& s : {Strip{110, 13, 6}, Strip{111, 8, 5}}) {
        SCOPED_TRACE(s.number);
        const QImage image = skin::DecodeSkinImage(s.number);
        // Strip 110 is 10·13 + 6 = 136 wide and strip 111 is 10·8 + 5 = 85, matching the
        // inventory.
        ASSERT_EQ(image.width(), 10 * s.digitWidth + s.colonWidth);
        // Takes the background from the top-right pixel, the colon glyph's last column.
        const QRgb background = image.pixel(image.width() - 1, 0);
        for (int d = 0; d < 10; ++d) {
            // Checks the last two columns of digit d. For digit 0 of strip 110 these are x = 11
            // and 12.
            for (int x = (d + 1) * s.digitWidth - 2; x < (d + 1) * s.digitWidth; ++x) {
                for (int y = 0; y < image.height(); ++y) {
                    ASSERT_EQ(image.pixel(x, y), background) << "digit " << d << " at " << x << "," << y;
                }
            }
        }
        // every glyph has lit pixels: a brightness well above the background somewhere
        for (int g = 0; g <= 10; ++g) {
            // Glyph 10 is the colon, running from x = 10·digitWidth to the image's right edge; for
            // strip 110 that is x = 130..135.
            const int x0 = g * s.digitWidth;
            const int x1 = g < 10 ? x0 + s.digitWidth : image.width();
            int brightest = 0;
            for (int x = x0; x < x1; ++x)
                for (int y = 0; y < image.height(); ++y) brightest = std::max(brightest, qGray(image.pixel(x, y)));
            // qGray must exceed the background's by more than 100 somewhere in the glyph.
            EXPECT_GT(brightest, qGray(background) + 100) << "glyph " << g;
        }
    }
}

}  // namespace
