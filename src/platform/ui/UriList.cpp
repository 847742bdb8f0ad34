// Decoding a "text/uri-list" into local paths, byte for byte.
#include "UriList.h"

#include <optional>

namespace ui {
namespace {

constexpr std::string_view kFileScheme = "file:";
constexpr std::string_view kLocalHost = "localhost";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return bytes;
}

bool StartsWithNoCase(std::string_view text, std::string_view head) {
    if (text.size() < head.size()) return false;
    for (size_t i = 0; i < head.size(); ++i) {
        const char c = text[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != head[i]) return false;
    }
    return true;
}

// The path part of a local file URI, still escaped; nothing for other URIs.
std::optional<std::string_view> LocalPathPart(std::string_view uri) {
    if (!StartsWithNoCase(uri, kFileScheme)) return std::nullopt;
    std::string_view rest = uri.substr(kFileScheme.size());
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        const bool thisMachine =
            host.empty() || (host.size() == kLocalHost.size() && StartsWithNoCase(host, kLocalHost));
        if (!thisMachine) return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/')) return std::nullopt;
    // A query or fragment is not part of a file's name (a literal "?" or "#" is escaped).
    return rest.substr(0, rest.find_first_of("?#"));
}

}  // namespace

std::vector<std::string> LocalPathsOfUriList(std::string_view list) {
    std::vector<std::string> paths;
    while (!list.empty()) {
        const size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const auto part = LocalPathPart(line);
        if (!part) continue;
        auto path = PercentDecoded(*part);
        // A zero byte cannot be in a file name: the list is damaged.
        if (path && path->find('\0') == std::string::npos) paths.push_back(std::move(*path));
    }
    return paths;
}

}  // namespace ui
