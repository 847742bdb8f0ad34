// Runs a program to its end with extra environment variables and collects what it wrote.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct ProgramResult {
    bool exited = false;  // false: killed by a signal or not run
    int status = -1;      // exit status when exited, else the signal number
    std::string out;
    std::string err;
};

ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& environment = {},
                         const std::vector<std::string>& unset = {});

// A fresh folder under the test's temporary folder, removed with what it holds when the test
// process ends.
std::string MakeTempFolder();
std::string ReadWholeFile(const std::string& path);
