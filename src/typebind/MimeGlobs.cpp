// Parsing "globs2" files and finding them in the XDG data folders.
#include "typebind/MimeGlobs.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "shared/LinkedListSort.h"

namespace typebind {
namespace {

// A pattern that marks the type rather than matching files.
constexpr char kNoGlobs[] = "__NOGLOBS__";
constexpr char kCaseSensitiveFlag[] = "cs";
constexpr char kDefaultDataDirs[] = "/usr/local/share:/usr/share";

std::vector<std::string> SplitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline yields no final empty field, so one is added: "a:b:" gives {a, b, ""}, and ":a"
    // gives {"", a}.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// Relative paths in the XDG variables are invalid and ignored.
std::string EnvironmentOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return (value && *value == '/') ? value : fallback;
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // A file that cannot be opened yields no characters, so it contributes no rules.
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::vector<GlobRule> ParseGlobs2(const std::string& text) {
    std::vector<GlobRule> rules;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The carriage return of CRLF files is removed so it does not end up in the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = SplitOn(line, ':');
        if (fields.size() < 3 || fields[1].empty() || fields[2].empty()) continue;
        GlobRule rule;
        const auto [end, error] =
            std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), rule.weight);
        // The weight must fill the whole first field: "50:t:*.x" is kept, while "5x:t:*.x" and
        // ":t:*.x" are skipped.
        if (error != std::errc() || end != fields[0].data() + fields[0].size()) continue;
        rule.mimeType = fields[1];
        rule.pattern = fields[2];
        if (fields.size() > 3) {
            // Flags are comma-separated; only "cs" is used, and others are ignored. "50:t:*.x:cs"
            // gives a case-sensitive rule.
            for (const std::string& flag : SplitOn(fields[3], ',')) {
                if (flag == kCaseSensitiveFlag) rule.caseSensitive = true;
            }
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

std::vector<std::string> DataFolders() {
    const char* home = std::getenv("HOME");
    std::vector<std::string> folders{
        EnvironmentOr("XDG_DATA_HOME", std::string(home ? home : "") + "/.local/share")};
    // The whole variable must begin with "/" to replace the default. Then each empty or relative
    // entry in it is dropped.
    for (const std::string& folder : SplitOn(EnvironmentOr("XDG_DATA_DIRS", kDefaultDataDirs), ':')) {
        if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
    }
    return folders;
}

// A folder's own "__NOGLOBS__" takes effect only after that folder is read, so it silences only
// less important folders, wherever it stands in its file. For example, a home marker for type t
// skips every t rule from later folders.
std::vector<GlobRule> LoadGlobRules(const std::vector<std::string>& dataFolders) {
    std::vector<GlobRule> rules;
    std::set<std::string> silenced;  // types whose rules the more important folders replaced
    for (const std::string& folder : dataFolders) {
        std::set<std::string> silencedHere;
        for (GlobRule& rule : ParseGlobs2(ReadTextFile(folder + "/mime/globs2"))) {
            if (rule.pattern == kNoGlobs) {
                silencedHere.insert(rule.mimeType);
            } else if (!silenced.count(rule.mimeType)) {
                rules.push_back(std::move(rule));
            }
        }
        silenced.insert(silencedHere.begin(), silencedHere.end());
    }
    return rules;
}

std::vector<std::string> MimeTypesForExtension(const std::vector<GlobRule>& rules,
                                               const std::string& extension) {
    const std::string pattern = "*." + extension;
    std::vector<const GlobRule*> matching;
    for (const GlobRule& rule : rules) {
        const bool same = rule.caseSensitive ? rule.pattern == pattern
                                             : CompareKeysNoCase(rule.pattern, pattern) == 0;
        if (same) matching.push_back(&rule);
    }
    int best = 0;
    for (const GlobRule* rule : matching) best = std::max(best, rule->weight);
    std::vector<std::string> types;
    for (const GlobRule* rule : matching) {
        // Only the top weight survives: *.x rules of weight 50 for A and 60 for B give {B}. No
        // matching rules give an empty list.
        if (rule->weight == best &&
            std::find(types.begin(), types.end(), rule->mimeType) == types.end()) {
            types.push_back(rule->mimeType);
        }
    }
    return types;
}

}  // namespace typebind
