// Which MIME types the system's shared MIME database gives a file by its extension.
// Read from the "globs2" files of the data folders (lines "weight:type:pattern[:flags]").
//
// Errors: unreadable or malformed files and lines are skipped. Threads: any (no shared state).
#pragma once
#include <string>
#include <vector>

namespace typebind {

struct GlobRule {
    int weight = 50;
    std::string mimeType;
    std::string pattern;  // "*.mp3", or "__NOGLOBS__"
    bool caseSensitive = false;
};

std::vector<GlobRule> ParseGlobs2(const std::string& text);

// Data folders, most important first: $XDG_DATA_HOME (or ~/.local/share), then $XDG_DATA_DIRS
// (or /usr/local/share and /usr/share).
std::vector<std::string> DataFolders();

// The rules of <folder>/mime/globs2 for every folder, most important folder first. A type
// marked "__NOGLOBS__" in one folder loses its rules from the less important folders.
std::vector<GlobRule> LoadGlobRules(const std::vector<std::string>& dataFolders);

// The types a file "name.<extension>" gets by its extension: the rules "*.<extension>" of the
// highest weight, without repeats, in the order of the rules.
std::vector<std::string> MimeTypesForExtension(const std::vector<GlobRule>& rules,
                                               const std::string& extension);

}  // namespace typebind
