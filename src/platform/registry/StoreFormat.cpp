// Writing and reading the store file's text: escapes, value lines, key paths.
#include "StoreFormat.h"

#include <cstdio>
#include <optional>
#include <sstream>

namespace registry {
namespace {

constexpr char kDwordPrefix[] = "dword:";
constexpr size_t kDwordDigits = 8;

// Backslash and quote get a backslash before them; bytes below 0x20 become "\x" and two lower-case
// hex digits (a tab, 9, becomes "\x09"), so a value stays on one line; every other byte, UTF-8
// included, passes unchanged.
std::string EscapeText(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted, escaped text starting at `pos` (on the opening quote); leaves `pos` after it.
std::optional<std::string> ReadQuoted(const std::string& line, size_t& pos) {
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash that ends the line has nothing to escape, so the line is damaged.
        if (++pos >= line.size()) return std::nullopt;
        if (line[pos] == '\\' || line[pos] == '"') {
            out += line[pos];
        } else if (line[pos] == 'x' && pos + 2 < line.size() && HexDigit(line[pos + 1]) >= 0 &&
                   HexDigit(line[pos + 2]) >= 0) {
            // Either case of hex digit is read: "\x0A" gives byte 10; pos is left on the second
            // digit, and the loop's increment steps past it.
            out += static_cast<char>(HexDigit(line[pos + 1]) * 16 + HexDigit(line[pos + 2]));
            pos += 2;
        } else {
            // Any other escape, such as "\n", makes the whole line damaged.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<uint32_t> ReadDword(const std::string& text) {
    // Exactly eight hex digits are taken, so the number cannot overflow 32 bits: "0000001F" gives
    // 31, while "1f" or trailing text makes the line damaged.
    if (text.size() != kDwordDigits) return std::nullopt;
    uint32_t number = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        number = number * 16 + static_cast<uint32_t>(digit);
    }
    return number;
}

std::optional<StoreValue> ParseValueLine(const std::string& line) {
    size_t pos = 0;
    std::string name;
    // ParseStore passes no empty lines, so line[0] is readable; "@" names the unnamed value, which
    // is stored with an empty name.
    if (line[0] == '@') {
        pos = 1;
    } else {
        auto quoted = ReadQuoted(line, pos);
        if (!quoted) return std::nullopt;
        name = *quoted;
    }
    if (pos >= line.size() || line[pos] != '=') return std::nullopt;
    ++pos;
    if (line.compare(pos, sizeof kDwordPrefix - 1, kDwordPrefix) == 0) {
        auto number = ReadDword(line.substr(pos + sizeof kDwordPrefix - 1));
        if (!number) return std::nullopt;
        return StoreValue{name, Value{ValueType::Dword, {}, *number}};
    }
    auto text = ReadQuoted(line, pos);
    if (!text || pos != line.size()) return std::nullopt;
    return StoreValue{name, Value{ValueType::String, *text, 0}};
}

void AppendLines(std::string& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) out += line + "\n";
}

}  // namespace

std::string FoldCase(std::string text) {
    for (char& c : text) {
        // Only ASCII A-Z fold; every other byte, UTF-8 letters included, must match exactly.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string CleanKeyPath(const std::string& path) {
    std::string out;
    std::string part;
    std::istringstream parts(path);
    // Empty parts are dropped, so leading, trailing and doubled backslashes vanish:
    // "\Software\\App\" becomes "Software\App".
    while (std::getline(parts, part, '\\')) {
        if (part.empty()) continue;
        if (!out.empty()) out += '\\';
        out += part;
    }
    return out;
}

std::string NormalizeKeyPath(const std::string& path) { return FoldCase(CleanKeyPath(path)); }

std::string FormatStore(const Store& store) {
    // The header starts with ';', which ParseStore skips; comment lines of a file that was read
    // are skipped too, and so are gone after a rewrite.
    std::string out = "; Vesk registry store\n";
    AppendLines(out, store.unplacedBeforeKeys);
    for (const auto& [folded, key] : store.keys) {
        out += "\n[" + key.path + "]\n";
        for (const auto& [foldedName, entry] : key.values) {
            out += entry.name.empty() ? "@" : "\"" + EscapeText(entry.name) + "\"";
            if (entry.value.type == ValueType::Dword) {
                char digits[kDwordDigits + 1];
                std::snprintf(digits, sizeof digits, "%08x", entry.value.number);
                out += std::string("=") + kDwordPrefix + digits + "\n";
            } else {
                out += "=\"" + EscapeText(entry.value.text) + "\"\n";
            }
        }
        // A key's unplaced lines follow its values, so damaged lines stay in the section they came
        // from.
        AppendLines(out, key.unplaced);
    }
    return out;
}

ParsedStore ParseStore(const std::string& text) {
    ParsedStore parsed;
    StoreKey* current = nullptr;
    // Where a line that cannot be placed goes: after the last good key line above it.
    std::vector<std::string>* unplaced = &parsed.store.unplacedBeforeKeys;
    std::istringstream lines(text);
    std::string raw;
    while (std::getline(lines, raw)) {
        std::string line = raw;
        // Only the compared copy loses its '\r'; unplaced lines keep raw, so they are written back
        // as they were read.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            // Cleared before the check: after a broken header, value lines have no key and go to
            // the unplaced lines of the key above until the next good header.
            current = nullptr;
            if (line.back() != ']') {
                parsed.damaged = true;
                unplaced->push_back(raw);
                continue;
            }
            // Key paths are cleaned and folded, so "[Software\App\]" and "[software\app]" merge
            // into one key that keeps the first spelling.
            const std::string path = CleanKeyPath(line.substr(1, line.size() - 2));
            StoreKey& key = parsed.store.keys[FoldCase(path)];
            if (key.path.empty()) key.path = path;
            current = &key;
            unplaced = &key.unplaced;
            continue;
        }
        auto value = ParseValueLine(line);
        // A value line before any key header goes to the lines kept ahead of the keys.
        if (!value || !current) {
            parsed.damaged = true;
            unplaced->push_back(raw);
            continue;
        }
        // A later line with the same folded name replaces the earlier one.
        current->values[FoldCase(value->name)] = *value;
    }
    return parsed;
}

}  // namespace registry
