// Reading and editing mimeapps.list's groups and application lists as text.
#include "typebind/MimeAppsList.h"

#include <optional>
#include <sstream>

namespace typebind {
namespace {

// No newline is listed here because the text is already split into lines before trimming.
constexpr char kBlanks[] = " \t\r";

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    // "  a=b \r" gives "a=b"; a line of only blanks gives "".
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The group a line opens ("[Name]"), if it is a group header.
std::optional<std::string> GroupOf(const std::string& line) {
    const std::string text = Trimmed(line);
    // "[]" passes and names an empty group.
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    return text.substr(1, text.size() - 2);
}

// Key and value of a "key=value" line.
std::optional<std::pair<std::string, std::string>> EntryOf(const std::string& line) {
    const std::string text = Trimmed(line);
    // Comments and group headers are not entries. " t=a.desktop; " gives the pair ("t",
    // "a.desktop;").
    if (text.empty() || text[0] == '#' || text[0] == '[') return std::nullopt;
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return std::nullopt;
    return std::make_pair(Trimmed(text.substr(0, equals)), Trimmed(text.substr(equals + 1)));
}

std::vector<std::string> SplitList(const std::string& value) {
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(value);
    while (std::getline(in, item, ';')) {
        item = Trimmed(item);
        // Empty items are dropped: "a;;b;" gives {a, b}.
        if (!item.empty()) items.push_back(item);
    }
    return items;
}

// Every copy of desktopId is removed from the old list and it is put in front:
// "a.desktop;v.desktop;" with v.desktop gives "v.desktop;a.desktop;".
std::string ListWithFirst(const std::string& desktopId, const std::string& value) {
    std::string list = desktopId + ";";
    for (const std::string& item : SplitList(value)) {
        if (item != desktopId) list += item + ";";
    }
    return list;
}

// Lines [first, end) of the first group called `group`; nullopt when there is none.
std::optional<std::pair<size_t, size_t>> GroupRange(const std::vector<std::string>& lines,
                                                    const std::string& group) {
    // The range excludes the header and runs to the next header or the end of the file; an empty
    // group gives first == end.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (GroupOf(lines[i]) != group) continue;
        size_t end = i + 1;
        while (end < lines.size() && !GroupOf(lines[end])) ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

void PreferInGroup(std::vector<std::string>& lines, const std::string& group,
                   const std::string& desktopId, const std::vector<std::string>& mimeTypes) {
    auto range = GroupRange(lines, group);
    if (!range) {
        // A blank line separates a new group from preceding text unless the text already ends in
        // one.
        if (!lines.empty() && !Trimmed(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + group + "]");
        range = std::make_pair(lines.size(), lines.size());
    }
    auto [first, end] = *range;
    // New lines go after the group's last entry, before the blank lines that close it.
    size_t insertAt = end;
    while (insertAt > first && Trimmed(lines[insertAt - 1]).empty()) --insertAt;
    for (const std::string& type : mimeTypes) {
        bool found = false;
        // Only the first line for a type is edited; later lines with the same key stay as they
        // are.
        for (size_t i = first; i < end && !found; ++i) {
            const auto entry = EntryOf(lines[i]);
            if (!entry || entry->first != type) continue;
            const std::string list = ListWithFirst(desktopId, entry->second);
            // A line that already says the same keeps its spelling.
            if (SplitList(list) != SplitList(entry->second)) lines[i] = type + "=" + list;
            found = true;
        }
        if (found) continue;
        // The insert shifts every later line down. end grows so the range still covers the group,
        // and insertAt grows so new lines keep the order of mimeTypes. A type repeated in
        // mimeTypes then finds its own inserted line and is left unchanged.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                     type + "=" + desktopId + ";");
        ++insertAt;
        ++end;
    }
}

}  // namespace

std::string PreferApplication(const std::string& mimeAppsText, const std::string& desktopId,
                              const std::vector<std::string>& mimeTypes) {
    std::vector<std::string> lines = SplitLines(mimeAppsText);
    // Both groups are edited independently with the same list; every line then gets a "\n", so the
    // result always ends in a newline.
    PreferInGroup(lines, kDefaultApplicationsGroup, desktopId, mimeTypes);
    PreferInGroup(lines, kAddedAssociationsGroup, desktopId, mimeTypes);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> ApplicationsFor(const std::string& mimeAppsText, const std::string& group,
                                         const std::string& mimeType) {
    const std::vector<std::string> lines = SplitLines(mimeAppsText);
    const auto range = GroupRange(lines, group);
    // A missing group or type gives an empty list, the same as a line with no applications.
    if (!range) return {};
    for (size_t i = range->first; i < range->second; ++i) {
        const auto entry = EntryOf(lines[i]);
        if (entry && entry->first == mimeType) return SplitList(entry->second);
    }
    return {};
}

}  // namespace typebind
