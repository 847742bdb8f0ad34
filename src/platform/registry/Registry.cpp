// The registry store's calls: where each root's file lives, reading values and writing them.
#include "Registry.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "StoreFile.h"
#include "StoreFormat.h"

namespace registry {
namespace {

std::string HomeFolder() {
    // An empty HOME counts as unset; then the password database's home folder is used, and "/" is
    // the last resort.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::string StoreFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME is used; an empty or relative one falls back to
    // HOME/.config, as the XDG base directory rules ask.
    std::string base = (config && *config == '/') ? config : HomeFolder() + "/.config";
    return base + "/vesk";
}

Store LoadStore(Root root) {
    auto parsed = ReadStoreFile(StoreFilePath(root));
    // A file that cannot be read gives an empty store, so reads then report every key and value as
    // missing rather than failing.
    return parsed ? std::move(parsed->store) : Store{};
}

StoreKey& KeyOf(Store& store, const std::string& keyPath) {
    // operator[] creates the key under its normalised path; its shown path is set only while still
    // empty, so the first spelling stays: "Software\App" and then "SOFTWARE\app" reach one key
    // shown as "Software\App".
    StoreKey& key = store.keys[NormalizeKeyPath(keyPath)];
    if (key.path.empty()) key.path = CleanKeyPath(keyPath);
    return key;
}

void SetValue(Store& store, const std::string& keyPath, const std::string& name,
              const Value& value) {
    KeyOf(store, keyPath).values[FoldCase(name)] = {name, value};
}

bool WriteOne(Root root, const std::string& keyPath, const std::string& name, const Value& value) {
    // The change always reports true, so the file is rewritten even when the value was already
    // there.
    return UpdateStoreFile(StoreFolder(), StoreFilePath(root), [&](Store& store) {
        SetValue(store, keyPath, name, value);
        return true;
    });
}

}  // namespace

std::string StoreFilePath(Root root) {
    return StoreFolder() +
           (root == Root::CurrentUser ? "/HKEY_CURRENT_USER.reg" : "/HKEY_CLASSES_ROOT.reg");
}

bool CreateKey(Root root, const std::string& keyPath) {
    // The check runs again inside the lock because another process may create the key between the
    // two reads; answering false there leaves the file untouched and the call still succeeds.
    if (KeyExists(root, keyPath)) return true;
    return UpdateStoreFile(StoreFolder(), StoreFilePath(root), [&](Store& store) {
        if (store.keys.count(NormalizeKeyPath(keyPath))) return false;
        KeyOf(store, keyPath);
        return true;
    });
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
    return WriteOne(root, keyPath, name, Value{ValueType::String, text, 0});
}

bool WriteDword(Root root, const std::string& keyPath, const std::string& name, uint32_t number) {
    return WriteOne(root, keyPath, name, Value{ValueType::Dword, {}, number});
}

void WriteBatch::WriteString(Root root, const std::string& keyPath, const std::string& name,
                             const std::string& text) {
    pending_.push_back({root, keyPath, name, Value{ValueType::String, text, 0}});
}

void WriteBatch::WriteDword(Root root, const std::string& keyPath, const std::string& name,
                            uint32_t number) {
    pending_.push_back({root, keyPath, name, Value{ValueType::Dword, {}, number}});
}

bool WriteBatch::Commit() {
    bool ok = true;
    // One locked rewrite per root, ClassesRoot first; a root with no gathered writes is not
    // touched.
    for (const Root root : {Root::ClassesRoot, Root::CurrentUser}) {
        bool any = false;
        for (const Pending& write : pending_) any = any || write.root == root;
        if (!any) continue;
        const auto apply = [&](Store& store) {
            for (const Pending& write : pending_) {
                if (write.root == root) SetValue(store, write.keyPath, write.name, write.value);
            }
            return true;
        };
        // The call comes before "&& ok" so that the second root is still written after the first
        // one failed.
        ok = UpdateStoreFile(StoreFolder(), StoreFilePath(root), apply) && ok;
    }
    // Cleared even when a root failed: its values are dropped, not kept for a later Commit.
    pending_.clear();
    return ok;
}

}  // namespace registry
