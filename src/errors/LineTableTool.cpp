// vesk-linetable: writes an executable's line file from its debug line tables.
// Usage: vesk-linetable [--source-root <folder>] <executable> <line file>
// Files under the source root are the program's own modules. Run after each link of a program
// whose faults are placed by module and line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "errors/ElfBuildId.h"
#include "errors/LineFileWriter.h"
#include "errors/LineTable.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Fail(const std::string& message) {
    std::fprintf(stderr, "vesk-linetable: %s\n", message.c_str());
    return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    std::string sourceRoot;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--source-root") == 0 && i + 1 < argc) {
            sourceRoot = argv[++i];
        } else {
            paths.emplace_back(argv[i]);
        }
    }
    if (paths.size() != 2) {
        std::fprintf(stderr, "usage: vesk-linetable [--source-root <folder>] <executable> <line file>\n");
        return kUsage;
    }
    // A folder, not a name prefix: /src must not take in /src-old.
    if (!sourceRoot.empty() && sourceRoot.back() != '/') sourceRoot += '/';
    const std::string& executable = paths[0];
    const std::string& lineFile = paths[1];

    std::string error;
    errors::BuildId buildId;
    if (!errors::ReadBuildIdOfFile(executable, buildId, error)) return Fail(error);
    const errors::LineTable table = errors::LineTable::Load(executable, 0, sourceRoot);
    if (table.Empty()) return Fail(executable + " has no line tables (build with -g1 or more)");
    std::vector<uint8_t> bytes;
    if (!errors::EncodeLineFile(table, buildId, bytes, error)) return Fail(executable + ": " + error);
    if (!errors::ReplaceFile(lineFile, bytes, error)) return Fail(error);
    return 0;
}
