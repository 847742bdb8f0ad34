// Parsing an INI text into its lines, writing it back, and reading a group's values.
#include "playlist/IniFile.h"

#include <iterator>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

// A line of only blanks finds no non-blank character, so it comes back empty and Parse drops it.
std::string_view TrimLeft(std::string_view text) {
    size_t start = text.find_first_not_of(kBlanks);
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

// The view keeps up to the last non-blank character: for "ab  " the end is 1, giving "ab".
std::string_view TrimRight(std::string_view text) {
    size_t end = text.find_last_not_of(kBlanks);
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// Lengths must match first; only A..Z fold, by adding 32, so "Play" equals "PLAY" but other bytes
// must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char ca = a[i], cb = b[i];
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb + 32);
        if (ca != cb) return false;
    }
    return true;
}

// Calls `onLine` for every line; CR LF, LF and a lone CR each end a line.
template <class OnLine>
void SplitLines(std::string_view text, OnLine onLine) {
    // A terminator at the very end adds no empty line; two terminators in a row give an empty
    // line, which Parse drops.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            onLine(text.substr(start));
            return;
        }
        onLine(text.substr(start, end - start));
        start = end + 1;
        // A CR followed by LF counts as one terminator: for "a\r\nb" the next line starts at "b",
        // not at an empty line.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
}

}  // namespace

std::string LowerAsciiName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return lower;
}

IniFile IniFile::Parse(std::string_view bytes) {
    IniFile ini;
    // The mark counts only at the very start; it is removed so that the first line parses like any
    // other.
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        ini.byteOrderMark_ = true;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    SplitLines(bytes, [&ini](std::string_view raw) {
        std::string_view text = TrimLeft(raw);
        // Blank lines leave no Line behind, so Serialize writes the text back without them.
        if (text.empty()) return;
        Line line;
        if (text.front() == ';') {
            line.type = Line::Type::Comment;
            // The ';' and the blanks after it are dropped; Serialize writes "; " in their place.
            line.value = std::string(TrimLeft(text.substr(1)));
        } else if (text.front() == '[') {
            line.type = Line::Type::Group;
            std::string_view name = text.substr(1);
            // With no ']' the name runs to the line's end; anything after ']' is lost.
            line.name = std::string(name.substr(0, name.find(']')));
        } else if (size_t equals = text.find('='); equals != std::string_view::npos) {
            line.type = Line::Type::Key;
            // Only the first '=' splits the line, so a value may hold '=': " a = b=c " gives name
            // "a", value "b=c".
            line.name = std::string(TrimRight(text.substr(0, equals)));
            line.value = std::string(TrimRight(TrimLeft(text.substr(equals + 1))));
        } else {
            line.type = Line::Type::Other;
            // The left-trimmed line is kept whole, trailing blanks included.
            line.name = std::string(text);
        }
        ini.lines_.push_back(std::move(line));
    });
    return ini;
}

std::string IniFile::Serialize() const {
    // Five bytes per line cover the longest punctuation (" = " or "; ") plus CR LF.
    size_t size = byteOrderMark_ ? kByteOrderMark.size() + 2 : 0;
    for (const Line& line : lines_) size += line.name.size() + line.value.size() + 5;
    std::string out;
    out.reserve(size);
    if (byteOrderMark_) {
        out += kByteOrderMark;
        out += "\r\n";
    }
    for (const Line& line : lines_) {
        switch (line.type) {
        case Line::Type::Group: out += "[" + line.name + "]"; break;
        case Line::Type::Key:
            out += line.name;
            out += " = ";
            out += line.value;
            break;
        case Line::Type::Comment:
            out += "; ";
            out += line.value;
            break;
        case Line::Type::Other: out += line.name; break;
        }
        out += "\r\n";
    }
    return out;
}

std::unordered_map<std::string, std::string> IniFile::GroupValues(std::string_view group) const {
    std::unordered_map<std::string, std::string> values;
    bool inGroup = false;
    for (const Line& line : lines_) {
        if (line.type == Line::Type::Group) {
            // Each group line resets inGroup, so every group with this name adds its keys;
            // try_emplace keeps the first value.
            inGroup = SameName(line.name, group);
        } else if (inGroup && line.type == Line::Type::Key) {
            values.try_emplace(LowerAsciiName(line.name), line.value);
        }
    }
    return values;
}

void IniFile::SetGroupValues(std::string_view group,
                             const std::vector<std::pair<std::string, std::string>>& pairs) {
    // Index the group's existing keys once, so that a long playlist costs linear time.
    std::unordered_map<std::string, size_t> existing;
    // Set at the first group line after the first matching group: for [a], x, [b] and group "A",
    // groupEnd is 2.
    size_t groupEnd = lines_.size();
    bool groupFound = false;
    bool inGroup = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.type == Line::Type::Group) {
            if (inGroup && groupEnd == lines_.size()) groupEnd = i;
            inGroup = SameName(line.name, group);
            groupFound = groupFound || inGroup;
        } else if (inGroup && line.type == Line::Type::Key) {
            // Only the first line of each key is indexed, so later repeats of that key keep their
            // old values.
            existing.try_emplace(LowerAsciiName(line.name), i);
        }
    }

    std::vector<Line> added;
    std::unordered_map<std::string, size_t> addedIndex;
    for (const auto& [key, value] : pairs) {
        std::string lower = LowerAsciiName(key);
        Line* target = nullptr;
        // A key given twice in pairs updates the line added for it before: ("K","1") then
        // ("k","2") add one line "k = 2".
        if (auto found = existing.find(lower); found != existing.end()) {
            target = &lines_[found->second];
        } else if (auto again = addedIndex.find(lower); again != addedIndex.end()) {
            target = &added[again->second];
        } else {
            addedIndex.emplace(std::move(lower), added.size());
            added.push_back(Line{Line::Type::Key, key, value});
            continue;
        }
        target->name = key;
        target->value = value;
    }
    // When every pair matched an existing key, nothing is inserted and no missing group is
    // created.
    if (added.empty()) return;
    if (!groupFound) {
        lines_.push_back(Line{Line::Type::Group, std::string(group), {}});
        groupEnd = lines_.size();
    }
    // New keys go after the group's last line, comments included, just before the next group
    // header.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(groupEnd),
                  std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}
