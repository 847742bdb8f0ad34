// The menu icons and the program icon groups: sizes, depths and distinct pictures.
#include <gmock/gmock.h>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "skin/Resources.h"

namespace {

// One parsed directory entry: width and height from the directory (a stored 0 means 256), the bit
// count the directory claims, the image's byte length and offset, and the bit count and height
// read back from the image's own BITMAPINFOHEADER.
struct IcoEntry {
    int width;
    int height;
    int bitCount;
    std::uint32_t bytes;
    std::uint32_t offset;
    int headerBitCount;
    int headerHeight;
};

// Little-endian 32-bit read. The top byte is widened before shifting so that a value of 0x80 or
// more does not overflow a signed int; for example, bytes 28 00 00 00 read as 40.
std::uint32_t U32(std::span<const unsigned char> b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// ICONDIR (reserved 0, type 1, count) then 16-byte entries; each image a BITMAPINFOHEADER
// with twice the height (colour rows plus mask rows).
std::vector<IcoEntry> ReadIcoDirectory(std::span<const unsigned char> ico) {
    std::vector<IcoEntry> entries;
    // Short data, or data whose header is not reserved 0 and type 1, yields an empty vector, which
    // the tests then see as a wrong entry count.
    if (ico.size() < 6 || ico[0] != 0 || ico[1] != 0 || ico[2] != 1 || ico[3] != 0) return entries;
    const int count = ico[4] | ico[5] << 8;
    for (int i = 0; i < count; ++i) {
        // Entry i starts after the 6-byte ICONDIR, so the third entry (i = 2) begins at 6 + 32 =
        // 38.
        const std::size_t at = 6 + 16 * static_cast<std::size_t>(i);
        // A directory cut short gives an empty result rather than the entries read so far.
        if (at + 16 > ico.size()) return {};
        IcoEntry e{ico[at] ? ico[at] : 256, ico[at + 1] ? ico[at + 1] : 256, ico[at + 6] | ico[at + 7] << 8,
                   U32(ico, at + 8), U32(ico, at + 12), 0, 0};
        // The 40-byte header and the whole image must both lie inside the data before any header
        // field is read.
        if (e.offset + 40 > ico.size() || e.offset + e.bytes > ico.size()) return {};
        // In the BITMAPINFOHEADER, biHeight sits at offset 8 and biBitCount at offset 14.
        e.headerHeight = static_cast<int>(U32(ico, e.offset + 8));
        e.headerBitCount = ico[e.offset + 14] | ico[e.offset + 15] << 8;
        entries.push_back(e);
    }
    return entries;
}

// Decodes through Qt's ico reader, which returns the first image in the directory. The result is a
// null QImage when the data cannot be read.
QImage FirstIcoImage(std::span<const unsigned char> ico) {
    QByteArray data(reinterpret_cast<const char*>(ico.data()), static_cast<qsizetype>(ico.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "ico");
    return reader.read();
}

const char* const kMenuIcons[] = {"info", "restart", "stop", "playpause", "forw", "back", "rand",
                                  "exit", "add",  "clear",   "del",  "dir",       "open", "save"};

TEST(MenuIcons, EachIsOneSixteenPixelTwentyFourBitIcon) {
    for (const char* name : kMenuIcons) {
        SCOPED_TRACE(name);
        const auto ico = skin::EmbeddedIcon(name);
        const auto entries = ReadIcoDirectory(ico);
        // ASSERT leaves the whole test, so icons after a failing one go unchecked. It must come
        // first because entries[0] is read next.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].width, 16);
        EXPECT_EQ(entries[0].height, 16);
        EXPECT_EQ(entries[0].bitCount, 24);
        EXPECT_EQ(entries[0].headerBitCount, 24);
        // 32 is 16 colour rows plus 16 mask rows.
        EXPECT_EQ(entries[0].headerHeight, 32);
        const QImage image = FirstIcoImage(ico);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(16, 16));
    }
}

TEST(MenuIcons, EveryIconIsItsOwnPicture) {
    std::vector<QImage> seen;
    for (const char* name : kMenuIcons) {
        // Every image is converted to one format, so the comparison only turns on pixels and size.
        const QImage image = FirstIcoImage(skin::EmbeddedIcon(name)).convertToFormat(QImage::Format_ARGB32);
        // Each icon is compared with all earlier ones: 14 names give 91 pairs, and the message
        // names the later icon of any equal pair.
        for (const QImage& other : seen) EXPECT_NE(image, other) << name;
        seen.push_back(image);
    }
}

TEST(MenuIcons, UnknownNamesGiveNothing) {
    // Near misses are tried as names: empty, prefixed, with an extension, with a path, and a
    // plausible name that is not in the list. Each must give empty data.
    for (const char* name : {"", "_info", "info.ico", "_info.ico", "play", "../ico/_info"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(skin::EmbeddedIcon(name).empty());
    }
}

TEST(ProgramIcons, EachGroupHoldsSixteenThirtyTwoAndFortyEightPixelsAtTwentyFourBits) {
    for (int group : {0, 1}) {
        SCOPED_TRACE(group);
        const auto entries = ReadIcoDirectory(skin::ProgramIconData(group));
        ASSERT_EQ(entries.size(), 3u);
        // Entries must appear in this order, smallest first.
        const int sizes[] = {16, 32, 48};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(entries[i].width, sizes[i]);
            EXPECT_EQ(entries[i].height, sizes[i]);
            EXPECT_EQ(entries[i].bitCount, 24);
            EXPECT_EQ(entries[i].headerBitCount, 24);
        }
    }
    // Compares the first image of each group, the 16-pixel one, so the two groups must differ at
    // least at that size.
    EXPECT_NE(FirstIcoImage(skin::ProgramIconData(0)), FirstIcoImage(skin::ProgramIconData(1)));
}

TEST(ProgramIcons, QIconOffersAllThreeSizes) {
    // QIcon needs a QGuiApplication. argc and argv must stay alive as long as app does, which is
    // why they are locals in the same scope.
    int argc = 1;
    char name[] = "skin_icons_test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    for (int group : {0, 1}) {
        SCOPED_TRACE(group);
        const QIcon icon = skin::ProgramIcon(group);
        ASSERT_FALSE(icon.isNull());
        // The order of availableSizes is not fixed, hence the unordered match.
        EXPECT_THAT(icon.availableSizes(),
                    ::testing::UnorderedElementsAre(QSize(16, 16), QSize(32, 32), QSize(48, 48)));
    }
    // Groups just outside 0..1 on both sides give a null icon and empty data.
    for (int group : {-1, 2}) {
        EXPECT_TRUE(skin::ProgramIcon(group).isNull());
        EXPECT_TRUE(skin::ProgramIconData(group).empty());
    }
}

}  // namespace
