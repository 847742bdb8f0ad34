// The playlist tests' fixture paths and copies, folders, the audio library and the list's paths.
#include "MediaFixtures.h"

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>

#include "platform/sound/Bass.h"
#include "playlist/PlaylistModel.h"
#include "support/TempHome.h"

namespace playlisttest {

std::string FixturePath(const std::string& name) {
    return std::string(VESK_FIXTURES_DIR) + "/playlist/" + name;
}

void CopyFixture(const std::string& name, const std::string& target) {
    testsupport::WriteFile(target, testsupport::ReadFile(FixturePath(name)));
}

void MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            throw std::runtime_error("cannot create " + part);
        }
        if (slash == std::string::npos) break;
    }
}

AudioLibrary::AudioLibrary() {
    // Device 0 is the null output: probing needs no sound card.
    if (!BASS_Init(0, 44100, 0, nullptr, nullptr)) {
        throw std::runtime_error("audio library did not start");
    }
}

AudioLibrary::~AudioLibrary() { BASS_Free(); }

std::vector<std::string> PlaylistPaths() {
    std::vector<std::string> paths;
    for (const PlaylistEntry& entry : Playlist) paths.push_back(entry.Path);
    return paths;
}

}  // namespace playlisttest
