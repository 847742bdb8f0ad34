// Reading and writing the player's settings in the registry store, and the stored volume.
#include "saveset.h"

#include <climits>

#include "RuntimeVars.h"
#include "platform/registry/Registry.h"

namespace {

constexpr char kCurrentUserPrefix[] = "HKEY_CURRENT_USER\\";
// The store answers like a 255-byte buffer: a longer text (with its terminating zero) does
// not fit and reads as missing.
constexpr size_t kLongestReadableText = 254;

// Splits "HKEY_CURRENT_USER\Software\Vesk" into the key path below the root.
std::string KeyBelowRoot(const std::string& keyPath) {
    const std::string prefix = kCurrentUserPrefix;
    if (keyPath.compare(0, prefix.size(), prefix) == 0) return keyPath.substr(prefix.size());
    return keyPath;
}

std::string SettingsKeyBelowRoot() { return KeyBelowRoot(Runtime.SettingsKey); }

struct SettingsState {
    // Whether OpenSettings could open (or create) the key: writes go only to an opened key.
    bool keyOpen = false;
};
SettingsState settings;

}  // namespace

void OpenSettings(const std::string& keyPath) {
    settings.keyOpen = registry::CreateKey(registry::Root::CurrentUser, KeyBelowRoot(keyPath));
}

void CloseSettings() { settings = {}; }

std::string ReadSetting(const std::string& name, const std::string& fallback) {
    const auto value = registry::ReadValue(registry::Root::CurrentUser, SettingsKeyBelowRoot(), name);
    if (!value) return fallback;
    std::string text = value->type == registry::ValueType::Dword ? std::to_string(value->number)
                                                                 : value->text;
    // A string value ends at its first zero byte, as the stored form does.
    text = text.substr(0, text.find('\0'));
    if (text.empty() || text.size() > kLongestReadableText) return fallback;
    return text;
}

void WriteSetting(const std::string& name, const std::string& text) {
    if (!settings.keyOpen) return;
    registry::WriteString(registry::Root::CurrentUser, SettingsKeyBelowRoot(), name, text);
}

int TextToNumber(const std::string& text) {
    size_t pos = text.find_first_not_of(" \t");
    if (pos == std::string::npos) return 0;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';
    long long number = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        number = number * 10 + (text[pos] - '0');
        if (number > static_cast<long long>(INT_MAX) + 1) number = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) number = -number;
    if (number > INT_MAX) return INT_MAX;
    return static_cast<int>(number);
}

int StoredVolume() {
    const int stored = TextToNumber(ReadSetting("Volume", ""));
    return stored == 0 ? kVolumeWhenNotStored : stored;
}
