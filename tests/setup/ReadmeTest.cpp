// The README's first lines are the commands a newcomer copies: they must run as that user.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kSourceDir = VESK_SOURCE_DIR;

// The lines of the code block the README opens with.
std::vector<std::string> OpeningCommands() {
    std::ifstream readme(kSourceDir + "/README.md");
    std::vector<std::string> commands;
    std::string line;
    if (!std::getline(readme, line) || line.rfind("```", 0) != 0) return commands;
    while (std::getline(readme, line) && line.rfind("```", 0) != 0) commands.push_back(line);
    return commands;
}

// Building and starting the player as root would build as root, keep root's settings and use
// root's display; the scripts ask for root themselves, only to install packages.
TEST(Readme, OpensWithTheTwoCommandsRunAsTheUser) {
    const std::vector<std::string> commands = OpeningCommands();
    ASSERT_EQ(commands.size(), 2u);
    for (const std::string& command : commands) {
        std::istringstream words(command);
        std::string program;
        words >> program;
        EXPECT_NE(program, "sudo") << command;
        EXPECT_NE(program, "su") << command;
        EXPECT_THAT(program, ::testing::StartsWith("./scripts/")) << command;
        const auto script = std::filesystem::path(kSourceDir) / program;
        EXPECT_TRUE(std::filesystem::is_regular_file(script)) << script;
        const auto permissions = std::filesystem::status(script).permissions();
        EXPECT_NE(permissions & std::filesystem::perms::owner_exec, std::filesystem::perms::none)
            << script;
    }
}

}  // namespace
