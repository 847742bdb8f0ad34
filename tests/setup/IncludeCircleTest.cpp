// No source file of the player includes, directly or through others, a header that leads back to it.
// A file and its header count as one module: a.cpp including b.h while b.cpp includes a.h is
// a circle too, the kind that lets two modules call each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Graph = std::map<std::string, std::set<std::string>>;

const fs::path kSourceDir = fs::path(VESK_SOURCE_DIR) / "src";

bool IsSource(const fs::path& path) {
    return path.extension() == ".cpp" || path.extension() == ".h";
}

std::string ModuleOf(const fs::path& path) {
    return fs::relative(path, kSourceDir).replace_extension().generic_string();
}

// Quoted includes resolve next to the file first, then from the top of src/, as the build does.
std::optional<fs::path> Resolve(const fs::path& includer, const std::string& name) {
    for (const fs::path& candidate : {includer.parent_path() / name, kSourceDir / name}) {
        if (fs::exists(candidate)) return fs::weakly_canonical(candidate);
    }
    return std::nullopt;
}

Graph IncludeGraph() {
    static const std::regex kQuotedInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    Graph graph;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir)) {
        if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
        const std::string from = ModuleOf(entry.path());
        graph[from];
        std::ifstream file(entry.path());
        std::smatch match;
        for (std::string line; std::getline(file, line);) {
            if (!std::regex_search(line, match, kQuotedInclude)) continue;
            const auto target = Resolve(entry.path(), match[1].str());
            if (!target) continue;
            const std::string to = ModuleOf(*target);
            if (to != from) graph[from].insert(to);
        }
    }
    return graph;
}

// The groups of modules that reach each other (strongly connected, more than one module).
std::vector<std::set<std::string>> Circles(const Graph& graph) {
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::set<std::string>> circles;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& module) {
        index[module] = low[module] = next++;
        stack.push_back(module);
        onStack.insert(module);
        const auto edges = graph.find(module);
        if (edges != graph.end()) {
            for (const std::string& to : edges->second) {
                if (!index.count(to)) {
                    visit(to);
                    low[module] = std::min(low[module], low[to]);
                } else if (onStack.count(to)) {
                    low[module] = std::min(low[module], index[to]);
                }
            }
        }
        if (low[module] != index[module]) return;
        std::set<std::string> group;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            group.insert(member);
        } while (member != module);
        if (group.size() > 1) circles.push_back(group);
    };
    for (const auto& [module, edges] : graph) {
        if (!index.count(module)) visit(module);
    }
    return circles;
}

std::string Describe(const std::set<std::string>& group, const Graph& graph) {
    std::string text;
    for (const std::string& module : group) {
        text += "  " + module + " includes:";
        for (const std::string& to : graph.at(module)) {
            if (group.count(to)) text += " " + to;
        }
        text += "\n";
    }
    return text;
}

TEST(IncludeCircles, TheFinderSeesLongAndShortCirclesAndNoneInAChain) {
    const Graph twoWay = {{"a", {"b"}}, {"b", {"a"}}};
    const Graph threeWay = {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
    const Graph chain = {{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}};
    ASSERT_EQ(Circles(twoWay).size(), 1u);
    EXPECT_EQ(Circles(twoWay)[0], (std::set<std::string>{"a", "b"}));
    ASSERT_EQ(Circles(threeWay).size(), 1u);
    EXPECT_EQ(Circles(threeWay)[0], (std::set<std::string>{"a", "b", "c"})) << "d only leads in";
    EXPECT_TRUE(Circles(chain).empty());
}

TEST(IncludeCircles, NoneAmongThePlayersSourceFiles) {
    const Graph graph = IncludeGraph();
    // The walk must have found the tree: an empty graph would pass as a clean one.
    ASSERT_TRUE(graph.count("core/main"));
    ASSERT_TRUE(graph.at("core/main").count("core/InitDirectives"));
    std::string report;
    for (const auto& group : Circles(graph)) report += Describe(group, graph);
    EXPECT_TRUE(report.empty()) << "modules that include each other:\n" << report;
}

}  // namespace
