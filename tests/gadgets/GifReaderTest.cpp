// Finding Qt's GIF reader loads its plug-in alone.
// A program of its own: which plug-ins are loaded is the process's whole history, so the test
// without plug-ins comes first.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMovie>
#include <QStringList>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "QtApp.h"
#include "gadgets/GifArea.h"

namespace gadgets {
namespace {

// The image plug-ins mapped into this process, by file name.
std::vector<std::string> MappedImagePlugins() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> found;
    for (std::string line; std::getline(maps, line);)
        if (line.find("/imageformats/") != std::string::npos)
            found.insert(line.substr(line.rfind('/') + 1));
    return {found.begin(), found.end()};
}

TEST(GifReader, WithoutQtsPluginsThereIsNone) {
    TestApp();
    const QStringList paths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({QStringLiteral("/nonexistent")});
    EXPECT_FALSE(GifReaderPresent());
    QCoreApplication::setLibraryPaths(paths);
    EXPECT_TRUE(GifReaderPresent());
}

TEST(GifReader, OnlyItIsLoadedToFindItAndToPlayAMovie) {
    TestApp();
    EXPECT_TRUE(GifReaderPresent());
    ASSERT_EQ(GifAreaLoad(27, VESK_FIXTURES_DIR "/gadgets/two_frames.gif"), 1);
    EXPECT_EQ(GifAreaMovie(27)->frameCount(), 2);
    // Guessing the format would have loaded JPEG's plug-in and library too, for good.
    EXPECT_EQ(MappedImagePlugins(), std::vector<std::string>{"libqgif.so"});
}

}  // namespace
}  // namespace gadgets
