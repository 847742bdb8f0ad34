#include "Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "StoreFormat.h"

namespace registry {
namespace {

constexpr mode_t kFolderMode = 0700;

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::string StoreFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = (config && *config == '/') ? config : HomeFolder() + "/.config";
    return base + "/vesk";
}

bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

// The parsed store; nullopt when a file is there but is not a store file.
std::optional<Store> LoadStoreIfValid(Root root) {
    std::ifstream in(StoreFilePath(root), std::ios::binary);
    if (!in) return Store{};
    std::stringstream text;
    text << in.rdbuf();
    return ParseStore(text.str());
}

Store LoadStore(Root root) { return LoadStoreIfValid(root).value_or(Store{}); }

bool SaveStore(Root root, const Store& store) {
    if (!MakeFolders(StoreFolder())) return false;
    const std::string target = StoreFilePath(root);
    std::string temp = target + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return false;
    const std::string text = FormatStore(store);
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && std::rename(name.data(), target.c_str()) == 0;
    if (!ok) unlink(name.data());
    return ok;
}

template <typename Change>
bool ChangeStore(Root root, const std::string& keyPath, Change change) {
    Store store = LoadStore(root);
    StoreKey& key = store.keys[NormalizeKeyPath(keyPath)];
    if (key.path.empty()) key.path = CleanKeyPath(keyPath);
    change(key);
    return SaveStore(root, store);
}

}  // namespace

std::string StoreFilePath(Root root) {
    return StoreFolder() +
           (root == Root::CurrentUser ? "/HKEY_CURRENT_USER.reg" : "/HKEY_CLASSES_ROOT.reg");
}

bool CreateKey(Root root, const std::string& keyPath) {
    const auto store = LoadStoreIfValid(root);
    // A damaged file is left for the user until a value is really written; the key is made then.
    if (!store) return true;
    if (store->keys.count(NormalizeKeyPath(keyPath))) return true;
    return ChangeStore(root, keyPath, [](StoreKey&) {});
}

bool KeyExists(Root root, const std::string& keyPath) {
    const Store store = LoadStore(root);
    return store.keys.count(NormalizeKeyPath(keyPath)) != 0;
}

std::optional<Value> ReadValue(Root root, const std::string& keyPath, const std::string& name) {
    const Store store = LoadStore(root);
    const auto key = store.keys.find(NormalizeKeyPath(keyPath));
    if (key == store.keys.end()) return std::nullopt;
    const auto value = key->second.values.find(FoldCase(name));
    if (value == key->second.values.end()) return std::nullopt;
    return value->second.value;
}

bool WriteString(Root root, const std::string& keyPath, const std::string& name,
                 const std::string& text) {
    return ChangeStore(root, keyPath, [&](StoreKey& key) {
        key.values[FoldCase(name)] = {name, Value{ValueType::String, text, 0}};
    });
}

bool WriteDword(Root root, const std::string& keyPath, const std::string& name, uint32_t number) {
    return ChangeStore(root, keyPath, [&](StoreKey& key) {
        key.values[FoldCase(name)] = {name, Value{ValueType::Dword, {}, number}};
    });
}

}  // namespace registry
