// Reading PLS and M3U files into the playlist, skipping paths that do not exist.
#include "playlist/PlaylistFiles.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "core/RuntimeVars.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlsFile.h"

namespace {

constexpr size_t kReadChunkBytes = 64 * 1024;
// Editors that save UTF-8 may put this in front of the first line; it is never part of a path.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

void AddIfExists(const std::string& path) {
    if (FileExists(path)) AddFileToPlaylist(path);
}

}  // namespace

bool ReadM3uLines(const std::string& path,
                  const std::function<void(const std::string&)>& onLine) {
    // Regular files only: a pipe or a device named like a playlist would block or never end.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rbe"));
    if (!file) return false;
    std::string line;
    bool tooLong = false;
    bool afterCr = false;  // an LF right after a CR ends no further line
    std::unique_ptr<char[]> chunk = std::make_unique<char[]>(kReadChunkBytes);
    size_t got;
    bool first = true;
    while ((got = std::fread(chunk.get(), 1, kReadChunkBytes, file.get())) > 0) {
        size_t start = 0;
        if (first && std::string_view(chunk.get(), got).starts_with(kByteOrderMark)) {
            start = kByteOrderMark.size();
        }
        first = false;
        for (size_t i = start; i < got; ++i) {
            const char c = chunk[i];
            if (c == '\n' && afterCr) {
                afterCr = false;
                continue;
            }
            afterCr = c == '\r';
            if (c == '\r' || c == '\n' || c == '\0') {
                if (!tooLong) onLine(line);
                line.clear();
                tooLong = false;
            } else if (!tooLong) {
                if (line.size() < kMaxM3uLineBytes) {
                    line.push_back(c);
                } else {
                    tooLong = true;
                    line.clear();
                }
            }
        }
    }
    if (!line.empty() && !tooLong) onLine(line);
    return true;
}

void ReadPlsPlaylist(const std::string& path) {
    Playlist.Clear();
    for (const std::string& file : ReadPlsFileList(path)) AddIfExists(file);
}

void ReadM3uPlaylist(const std::string& path) {
    Playlist.Clear();
    ReadM3uLines(path, AddIfExists);
}
