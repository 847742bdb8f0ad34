// The folder walk that adds every file under a folder, and the folder requester that starts it.
#include "playlist/BFF.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <compare>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/saveset.h"
#include "platform/ui/FileRequesters.h"
#include "playlist/NameOrder.h"
#include "playlist/PlaylistModel.h"
#include "skin/Resources.h"

int RecurseFlag = 0;

namespace {

constexpr char kFolderTitle[] = "Open Folder";
constexpr char kRecurseText[] = "Recurse subdirectories";
constexpr char kLastFolderSetting[] = "BFF_Path";
constexpr int kProgramIconGroup = 0;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

struct FolderId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderId&) const = default;
};

struct ListedEntry {
    std::string name;
    unsigned char type;  // d_type
};

// The folder's entries in name order (NameOrder.h), "." and ".." left out: the order the
// file system lists them in is that of its hash or its history, meaningless to a person. The
// folder is closed again before any of them is handled, so a deep walk holds one descriptor.
bool ListFolder(const std::string& path, std::vector<ListedEntry>& entries) {
    {
        std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
        if (!dir) return false;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            entries.push_back({std::string(name), entry->d_type});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const ListedEntry& a, const ListedEntry& b) {
        return NameComesFirst(a.name, b.name);
    });
    return true;
}

// Whether an entry is a folder, following symbolic links; its identity when it is one.
bool IsFolder(const std::string& path, unsigned char type, FolderId& id) {
    if (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN) return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    id = {info.st_dev, info.st_ino};
    return true;
}

class FolderWalk {
public:
    FolderWalk(int recurse, const std::function<void(const std::string&)>& onFile)
        : recurse_(recurse), onFile_(onFile) {}

    void Walk(const std::string& path) {
        std::vector<ListedEntry> entries;
        if (!ListFolder(path, entries)) return;
        for (const ListedEntry& entry : entries) {
            std::string full = JoinScanPath(path, entry.name);
            FolderId id{};
            if (!IsFolder(full, entry.type, id)) {
                onFile_(full);
            } else if (recurse_ == 1 && visited_.insert(id).second) {
                Walk(full);
            }
        }
    }

    void Start(const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) visited_.insert({info.st_dev, info.st_ino});
        Walk(path);
    }

private:
    int recurse_;
    const std::function<void(const std::string&)>& onFile_;
    // Every real folder entered so far: links that lead to one again (a loop, or many
    // links into one folder) are not followed, so each folder is read once per scan.
    std::set<FolderId> visited_;
};

}  // namespace

std::string JoinScanPath(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    if (joined.empty() || joined.back() != '/') joined += '/';
    joined += name;
    std::string collapsed;
    collapsed.reserve(joined.size());
    for (size_t i = 0; i < joined.size(); ++i) {
        if (i >= 2 && joined[i] == '/' && collapsed.back() == '/') continue;
        collapsed += joined[i];
    }
    return collapsed;
}

void WalkFolder(const std::string& path, int recurse,
                const std::function<void(const std::string&)>& onFile) {
    FolderWalk(recurse, onFile).Start(path);
}

void ScanFolder(const std::string& path, int recurse) {
    WalkFolder(path, recurse, AddFileToPlaylist);
}

std::string BrowseForFolder(int /*flags*/, const std::string& /*title*/, const std::string& initial) {
    ui::FolderRequest request;
    request.title = kFolderTitle;
    request.initialFolder = initial;
    request.checkBoxText = kRecurseText;
    request.icon = skin::ProgramIcon(kProgramIconGroup);
    const ui::FolderChoice choice = ui::FolderRequester(request);
    RecurseFlag = choice.checked ? 1 : 0;
    std::string path = choice.folder;
    struct stat info {};
    if (!path.empty() && path.back() != '/' && ::stat(path.c_str(), &info) == 0 &&
        S_ISDIR(info.st_mode)) {
        path += '/';
    }
    return std::to_string(RecurseFlag) + path;
}

void AddFolderDialog() {
    RecurseFlag = 0;
    const std::string result = BrowseForFolder(0, "", ReadSetting(kLastFolderSetting, ""));
    // The digit and at least one character of a folder ("/" is a folder too).
    if (result.size() < 2) return;
    const int recurse = result[0] - '0';
    const std::string path = result.substr(1);
    WriteSetting(kLastFolderSetting, path);
    ScanFolder(path, recurse);
}
