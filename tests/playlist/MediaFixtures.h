// Small real media files copied into throw-away folders, and the audio library for probing.
// The files are tests/fixtures/playlist's, made by its make-fixtures.sh; the library is opened
// on its null output.
#pragma once
#include <string>
#include <vector>

namespace playlisttest {

std::string FixturePath(const std::string& name);

// Copies fixture `name` to `target` (bytes as they are).
void CopyFixture(const std::string& name, const std::string& target);

// Creates `path` and its missing parents with mode 0755.
void MakeFolders(const std::string& path);

// Opens the audio library on its null output for the life of the object.
class AudioLibrary {
public:
    AudioLibrary();
    ~AudioLibrary();
    AudioLibrary(const AudioLibrary&) = delete;
    AudioLibrary& operator=(const AudioLibrary&) = delete;
};

// The entries' paths, in list order.
std::vector<std::string> PlaylistPaths();

}  // namespace playlisttest
