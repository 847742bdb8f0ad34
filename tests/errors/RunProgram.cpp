// Running a program with its output collected, and test folders removed at exit.
#include "RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// The child's environment is built from a copy of this process's own environment.
extern char** environ;

namespace {

// What this test process made, removed when it ends.
struct MadeFolders {
    std::vector<std::string> paths;
    // Runs at static destruction, so every folder from MakeTempFolder is removed with its contents
    // when the test process exits.
    ~MadeFolders() {
        for (const std::string& path : paths) std::filesystem::remove_all(path);
    }
};

MadeFolders& Made() {
    // A function-local static is built on first use, so MakeTempFolder works even during other
    // static setup.
    static MadeFolders made;
    return made;
}

}  // namespace

std::string MakeTempFolder() {
    const char* base = std::getenv("TMPDIR");
    // Uses TMPDIR when it is set and not empty, else /tmp. mkdtemp replaces the XXXXXX in the
    // string itself.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vesk-errors-XXXXXX";
    // Returns an empty string when the folder cannot be made.
    if (!mkdtemp(pattern.data())) return {};
    Made().paths.push_back(pattern);
    return pattern;
}

std::string ReadWholeFile(const std::string& path) {
    // A file that cannot be read gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& environment,
                         const std::vector<std::string>& unset) {
    ProgramResult result;
    const std::string folder = MakeTempFolder();
    const std::string outPath = folder + "/out";
    const std::string errPath = folder + "/err";

    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        bool dropped = false;
        // Only exact variable names are dropped. The extra variables are then appended after the
        // kept ones.
        for (const std::string& removed : unset) dropped = dropped || removed == name;
        if (!dropped) variables.push_back(variable);
    }
    for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    // envp and argv point into variables and args, so those strings must stay alive until
    // posix_spawn returns.
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& argument : args) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout and stderr go to files in a private folder and are read back only after
    // the child has ended.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    // posix_spawn takes argv[0] as a path to run and does no PATH lookup.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // On a failed spawn or wait, the result keeps its defaults: exited false and status -1.
    if (spawned != 0) return result;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return result;
    result.exited = WIFEXITED(status);
    // For a child killed by SIGSEGV, exited is false and status holds that signal's number.
    result.status = result.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    result.out = ReadWholeFile(outPath);
    result.err = ReadWholeFile(errPath);
    std::error_code ignored;
    // The output folder is removed now. Made() still lists it, and removing a missing path at exit
    // does no harm.
    std::filesystem::remove_all(folder, ignored);
    return result;
}
