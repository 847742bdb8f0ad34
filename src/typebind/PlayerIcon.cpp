// The player's icon file decoded and written out again as one PNG per size.
#include "typebind/PlayerIcon.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>

#include "typebind/PlayerIconData.h"

namespace typebind {
namespace {

std::string EncodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return {};
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

std::vector<IconImage> PlayerIconImages() {
    QByteArray icon = QByteArray::fromRawData(reinterpret_cast<const char*>(kPlayerIconIco),
                                              static_cast<qsizetype>(kPlayerIconIcoSize));
    QBuffer buffer(&icon);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    std::vector<IconImage> images;
    for (int i = 0; i < std::max(reader.imageCount(), 1); ++i) {
        if (i > 0 && !reader.jumpToImage(i)) break;
        const QImage image = reader.read();
        if (image.isNull() || image.width() != image.height()) continue;
        std::string png = EncodePng(image);
        if (!png.empty()) images.push_back({image.width(), std::move(png)});
    }
    std::sort(images.begin(), images.end(),
              [](const IconImage& a, const IconImage& b) { return a.sizePx < b.sizePx; });
    return images;
}

}  // namespace typebind
