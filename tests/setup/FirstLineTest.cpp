// Every tracked C and C++ source file opens with one comment line saying what it holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string kSourceDir = VESK_SOURCE_DIR;
constexpr std::string_view kCommentStart = "// ";
constexpr std::string_view kSourceExtensions[] = {".cpp", ".h", ".c", ".hpp"};
// Fewer words name a thing without saying what the file holds of it.
constexpr int kFewestWords = 3;
// A file every listing of the tree must hold: an empty listing must not pass as a clean one.
constexpr char kKnownSource[] = "src/core/main.cpp";

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool IsSource(std::string_view path) {
    for (std::string_view extension : kSourceExtensions) {
        if (EndsWith(path, extension)) return true;
    }
    return false;
}

int WordCount(std::string_view text) {
    std::istringstream words{std::string(text)};
    int count = 0;
    for (std::string word; words >> word;) ++count;
    return count;
}

// Why `line` cannot open a source file; empty when it can. The sentence must end on the line
// itself: a summary wrapped onto the next line leaves the first one without its full stop.
std::string FirstLineFault(std::string_view line) {
    if (line.substr(0, kCommentStart.size()) != kCommentStart) return "does not start with \"// \"";
    const std::string_view text = line.substr(kCommentStart.size());
    if (text.empty() || text.front() == ' ') return "has no text after \"// \"";
    if (text.back() != '.') return "does not end its sentence on the line";
    if (WordCount(text) < kFewestWords) return "is too short to say what the file holds";
    return {};
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct PipeCloser {
    void operator()(FILE* pipe) const { pclose(pipe); }
};

// The tracked files under the folders that hold the code, as git lists them.
std::vector<std::string> TrackedFiles() {
    const std::string command = "git -C " + ShellQuoted(kSourceDir) +
                                " ls-files -z -- src tests bench tools 2>/dev/null";
    std::unique_ptr<FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
    std::vector<std::string> files;
    if (!pipe) return files;
    std::string name;
    for (int c; (c = std::fgetc(pipe.get())) != EOF;) {
        if (c != '\0') {
            name += static_cast<char>(c);
            continue;
        }
        files.push_back(name);
        name.clear();
    }
    return files;
}

TEST(FirstLineRule, TellsWhatIsWrongWithALine) {
    const struct {
        const char* line;
        bool good;
    } cases[] = {
        {"// The playlist window's list: rows, selection and drag and drop.", true},
        {"// The player's entry point.", true},
        {"#pragma once", false},
        {"#include \"Foo.h\"", false},
        {"", false},
        {"//", false},
        {"// ", false},
        {"//  The text starts late.", false},
        {"//No blank after the slashes.", false},
        {"/* A block comment says what it holds. */", false},
        {"// The main window through injected events, checked on the runtime record, the", false},
        {"// Foo.cpp.", false},
        {"// Mixer.", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstLineFault(c.line).empty(), c.good) << '"' << c.line << '"';
    }
}

TEST(SourceFiles, EachOpensWithOneLineSayingWhatItHolds) {
    const std::vector<std::string> tracked = TrackedFiles();
    bool knownListed = false;
    std::string faults;
    for (const std::string& path : tracked) {
        if (path == kKnownSource) knownListed = true;
        if (!IsSource(path)) continue;
        std::ifstream file(kSourceDir + "/" + path);
        // Deleted in the working tree but not yet from git: not part of what is built.
        if (!file) continue;
        std::string first;
        std::getline(file, first);
        const std::string fault = FirstLineFault(first);
        if (!fault.empty()) faults += path + ": line 1 " + fault + ": \"" + first + "\"\n";
    }
    ASSERT_TRUE(knownListed) << "git did not list the tree under " << kSourceDir;
    EXPECT_TRUE(faults.empty()) << faults;
}

}  // namespace
