// The skin resources by number and name: PNG images, GIFs, clips, menu and program icons.
#include "skin/Resources.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPixmap>
#include <algorithm>
#include <string>

#include "skin/AssetTable.h"
#include "skin/PngDecode.h"

namespace skin {
namespace {

// Pads to three digits: 7 gives "png/007.png" and 111 gives "png/111.png". The min keeps the pad
// count at zero for numbers of four or more digits.
std::string PngAssetName(int number) {
    std::string digits = std::to_string(number);
    return "png/" + std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits + ".png";
}

}  // namespace

std::span<const unsigned char> SkinPngData(int number) {
    // The range is checked first, so 0 and out-of-range numbers never reach a name lookup.
    if (number < 1 || number > kSkinImageCount) return {};
    return FindEmbeddedAsset(PngAssetName(number));
}

// An empty span fails DecodePng's signature-length check, so an unknown number gives a null image.
QImage DecodeSkinImage(int number) {
    return DecodePng(SkinPngData(number));
}

QImage DecodeOpaqueSkinImage(int number) {
    return DecodePngOpaque(SkinPngData(number));
}

std::span<const unsigned char> EmbeddedGif(std::string_view fileName) {
    // The name must be a bare file name; an empty name or one containing "/" gives an empty span
    // without any lookup.
    if (fileName.empty() || fileName.find('/') != std::string_view::npos) return {};
    return FindEmbeddedAsset("gif/" + std::string(fileName));
}

// Resource 150 is looked up as "avi/150.avi"; negative numbers are refused before any lookup.
std::span<const unsigned char> AviClipData(int resource) {
    if (resource < 0) return {};
    return FindEmbeddedAsset("avi/" + std::to_string(resource) + ".avi");
}

// "info" is looked up as "ico/_info.ico".
std::span<const unsigned char> EmbeddedIcon(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    return FindEmbeddedAsset("ico/_" + std::string(name) + ".ico");
}

// Group 1 is looked up as "ico/program1.ico".
std::span<const unsigned char> ProgramIconData(int group) {
    if (group != 0 && group != 1) return {};
    return FindEmbeddedAsset("ico/program" + std::to_string(group) + ".ico");
}

QIcon ProgramIcon(int group) {
    const std::span<const unsigned char> bytes = ProgramIconData(group);
    if (bytes.empty()) return {};
    // fromRawData does not copy: the buffer reads the compiled-in asset bytes directly, and those
    // stay alive for the whole program.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The format is named explicitly, so the reader does not sniff it from the data.
    QImageReader reader(&buffer, "ico");
    QIcon icon;
    // Every image in the .ico file is added, so the icon can choose its size. An image that fails
    // to decode is skipped, and a failed jump ends the loop.
    const int count = reader.imageCount();
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i)) break;
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace skin
