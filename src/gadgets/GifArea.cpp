// The GIF areas and their movies, known by movie number.
#include "gadgets/GifArea.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <map>

#include "gadgets/SkinGadgets.h"

namespace gadgets {
namespace {

struct GifAreaState {
    std::map<int, QPointer<QLabel>> areas;
    // Movies belong to the application object, so they outlive any area that shows them.
    std::map<int, QPointer<QMovie>> movies;
};

GifAreaState& State() {
    static GifAreaState state;
    return state;
}

// The skin's animations are 62 x 19; a GIF's frames are decoded at its logical screen's size,
// so a few hundred bytes claiming 16,000 x 2,000 cost seconds and hundreds of MiB per frame.
constexpr int kMaxCanvasSidePx = 1024;
// "GIF87a" or "GIF89a", then the logical screen's width and height, 16 bits little-endian
// each (the logical screen descriptor of GIF87a and GIF89a).
constexpr int kGifHeaderBytes = 10;
constexpr int kScreenWidthOffset = 6;
constexpr int kScreenHeightOffset = 8;
// Asked for by name: a reader left to guess the format loads every image plug-in Qt has (JPEG
// and its library, ICO, ...) to ask each, and they stay loaded.
constexpr char kGifFormat[] = "gif";
// The smallest GIF: header, a 1 x 1 logical screen without a colour table, trailer.
constexpr char kSmallestGif[] = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";

int LittleEndian16(const QByteArray& bytes, int offset) {
    return static_cast<unsigned char>(bytes[offset]) |
           static_cast<unsigned char>(bytes[offset + 1]) << 8;
}

// True for a GIF whose logical screen fits the bound; anything else is left for QMovie to
// refuse or read.
bool CanvasWithinBound(const std::string& path) {
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) return true;
    const QByteArray header = file.read(kGifHeaderBytes);
    if (header.size() < kGifHeaderBytes || !header.startsWith("GIF")) return true;
    return LittleEndian16(header, kScreenWidthOffset) <= kMaxCanvasSidePx &&
           LittleEndian16(header, kScreenHeightOffset) <= kMaxCanvasSidePx;
}

QLabel* AreaOf(int movieNumber) {
    const auto found = State().areas.find(movieNumber);
    return found == State().areas.end() ? nullptr : found->second.data();
}

}  // namespace

QWidget* GifAreaCreate(QWidget* parent, int movieNumber, int x, int y, int width, int height,
                       int image) {
    auto* area = new QLabel(parent);
    area->setGeometry(x, y, width, height);
    area->setScaledContents(false);
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (const QImage& picture = GadgetImage(image); !picture.isNull()) {
        area->setPixmap(QPixmap::fromImage(picture));
    }
    area->show();
    State().areas[movieNumber] = area;
    return area;
}

int GifAreaLoad(int movieNumber, const std::string& path) {
    if (QMovie* old = GifAreaMovie(movieNumber)) delete old;
    State().movies.erase(movieNumber);
    if (!CanvasWithinBound(path)) return 0;
    auto* movie = new QMovie(QFile::decodeName(path.c_str()), kGifFormat,
                             QCoreApplication::instance());
    if (!movie->isValid()) {
        delete movie;
        return 0;
    }
    movie->setCacheMode(QMovie::CacheAll);  // frames decoded once, replayed from memory
    movie->jumpToFrame(0);
    State().movies[movieNumber] = movie;
    return 1;
}

bool GifReaderPresent() {
    QByteArray bytes(kSmallestGif, sizeof kSmallestGif - 1);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, kGifFormat);
    reader.setAutoDetectImageFormat(false);
    return reader.canRead();
}

int GifAreaPlay(int movieNumber) {
    QMovie* movie = GifAreaMovie(movieNumber);
    QLabel* area = AreaOf(movieNumber);
    if (!movie || !area) return 0;
    movie->stop();
    movie->setScaledSize(area->size());
    area->setMovie(movie);
    area->raise();  // the area covers what shares its place (the elapsed-time label)
    movie->jumpToFrame(0);
    movie->start();
    return 1;
}

QMovie* GifAreaMovie(int movieNumber) {
    const auto found = State().movies.find(movieNumber);
    return found == State().movies.end() ? nullptr : found->second.data();
}

QWidget* GifAreaWidget(int movieNumber) { return AreaOf(movieNumber); }

void ResetGifAreas() {
    for (auto& [number, movie] : State().movies) delete movie.data();
    State().movies.clear();
    State().areas.clear();
}

}  // namespace gadgets
