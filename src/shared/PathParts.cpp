// Taking paths apart by bytes: extension, file name, case changes.
#include "shared/PathParts.h"

namespace {

// Both separators count on every platform.
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// "C:\a.b\song.MP3" gives "MP3". "C:\a.b\song" gives empty, because the last dot is followed by
// "\". "\"x.mp3\"" gives "mp3", cut at the closing quote.
std::string ExtensionPart(std::string_view path) {
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string_view after = path.substr(dot + 1);
    for (char c : after) {
        if (IsSeparator(c)) return {};
    }
    return std::string(after.substr(0, after.find('"')));
}

std::string FileNamePart(std::string_view path) {
    size_t start = path.find_last_of("/\\");
    start = start == std::string_view::npos ? 0 : start + 1;
    // The quote is skipped only when it directly follows the last separator or starts the path:
    // "\"a.wav\"" gives "a.wav".
    if (start < path.size() && path[start] == '"') ++start;
    std::string_view name = path.substr(start);
    return std::string(name.substr(0, name.find('"')));
}

std::string LowerCaseBytes(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Example: 'A' (0x41) becomes 0x61, 'a'. Bytes outside the two ranges, including those of
        // multi-byte sequences below 0xC0, are kept as they are.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE)) ch = static_cast<char>(c + 0x20);
    }
    return out;
}

std::string UpperCaseBytes(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || c >= 0xE0) ch = static_cast<char>(c - 0x20);
    }
    return out;
}

// "x/Song.WAV" gives "wav", the form in which IsMediaExtension compares against the lower-case
// rows.
std::string MediaExtensionOf(std::string_view path) { return LowerCaseBytes(ExtensionPart(path)); }
