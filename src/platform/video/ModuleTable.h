// The table of calls between the player and the video module (vesk-video.so).
// The module is the part of the video engine that uses GStreamer. The player maps the module
// when a video is first used, so a player that never shows one never loads GStreamer. Both
// sides are built from this tree with the same compiler, so C++ types may cross; a graph
// crosses as an opaque pointer.
#pragma once
#include <cstdint>
#include <string>

class QWidget;

namespace video {

enum class SetupResult;
enum class GraphState;

struct ModuleGraph;

struct ModuleTable {
    bool (*init)();
    std::string (*fileUri)(const std::string& path, unsigned& errorCode);
    // Null with the reason in `result` when no graph could be set up.
    ModuleGraph* (*create)(SetupResult& result);
    void (*destroy)(ModuleGraph* graph);
    bool (*render)(ModuleGraph* graph, const std::string& uri, QWidget* owner);
    void (*run)(ModuleGraph* graph);
    void (*pause)(ModuleGraph* graph);
    void (*stop)(ModuleGraph* graph);
    GraphState (*state)(const ModuleGraph* graph);
    void (*seek)(ModuleGraph* graph, int64_t ms);
    int64_t (*durationMs)(ModuleGraph* graph);
    int64_t (*positionMs)(ModuleGraph* graph);
    int (*sourceWidth)(const ModuleGraph* graph);
    int (*sourceHeight)(const ModuleGraph* graph);
    QWidget* (*picture)(const ModuleGraph* graph);
    void (*movePicture)(ModuleGraph* graph, int x, int y);
    void (*setPictureWidth)(ModuleGraph* graph, int width);
    void (*setPictureHeight)(ModuleGraph* graph, int height);
    void (*setVolumeDb)(ModuleGraph* graph, double decibels);
    void (*setBalancePercent)(ModuleGraph* graph, int percent);
    double (*volumeLinear)(const ModuleGraph* graph);
    double (*panorama)(const ModuleGraph* graph);
};

// The module's one exported symbol.
constexpr const char* kModuleFileName = "vesk-video.so";
constexpr const char* kModuleEntry = "VeskVideoModule";
using ModuleEntry = const ModuleTable* (*)();

}  // namespace video
