// The player's side of the video engine: VideoEngine.h's calls forwarded to the video module.
// The module is mapped (with GStreamer) when a video is first used. It lies beside the
// executable or in the installed tree's companion folder; without it the engine reports that
// it cannot be set up, as it does when GStreamer is missing.
#include <dlfcn.h>

#include <string>

#include "platform/install/InstalledPaths.h"
#include "platform/video/ModuleTable.h"
#include "platform/video/VideoEngine.h"

namespace video {

namespace {

// Loaded once; the module stays mapped until the process ends (GStreamer's threads and types
// may outlive any one graph).
const ModuleTable* LoadModule() {
    const std::string path = install::CompanionPath(kModuleFileName);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    const auto entry = reinterpret_cast<ModuleEntry>(dlsym(handle, kModuleEntry));
    return entry ? entry() : nullptr;
}

const ModuleTable* Module() {
    static const ModuleTable* const table = LoadModule();
    return table;
}

}  // namespace

struct Graph::Parts {
    const ModuleTable* module = nullptr;
    ModuleGraph* graph = nullptr;
};

bool InitVideoLibrary() { return Module() && Module()->init(); }

std::string FileUri(const std::string& path, unsigned& errorCode) {
    errorCode = 0;
    if (!Module()) return {};
    return Module()->fileUri(path, errorCode);
}

CreatedGraph CreateGraph() {
    CreatedGraph created;
    if (!Module()) {
        created.result = SetupResult::NoGraph;
        return created;
    }
    auto parts = std::make_unique<Graph::Parts>();
    parts->module = Module();
    parts->graph = parts->module->create(created.result);
    if (parts->graph) created.graph.reset(new Graph(std::move(parts)));
    return created;
}

Graph::Graph(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

Graph::~Graph() { parts_->module->destroy(parts_->graph); }

bool Graph::Render(const std::string& uri, QWidget* owner) {
    const bool rendered = parts_->module->render(parts_->graph, uri, owner);
    ReadSourceSize();
    state_ = parts_->module->state(parts_->graph);
    return rendered;
}

// The inline getters read copies of what the module holds, taken after each call that may
// change it.
void Graph::ReadSourceSize() {
    sourceWidth_ = parts_->module->sourceWidth(parts_->graph);
    sourceHeight_ = parts_->module->sourceHeight(parts_->graph);
}

void Graph::Run() {
    parts_->module->run(parts_->graph);
    state_ = parts_->module->state(parts_->graph);
}

void Graph::Pause() {
    parts_->module->pause(parts_->graph);
    state_ = parts_->module->state(parts_->graph);
}

void Graph::Stop() {
    parts_->module->stop(parts_->graph);
    state_ = parts_->module->state(parts_->graph);
}

void Graph::Seek(int64_t ms) { parts_->module->seek(parts_->graph, ms); }
int64_t Graph::DurationMs() { return parts_->module->durationMs(parts_->graph); }
int64_t Graph::PositionMs() { return parts_->module->positionMs(parts_->graph); }
QWidget* Graph::Picture() const { return parts_->module->picture(parts_->graph); }
void Graph::MovePicture(int x, int y) { parts_->module->movePicture(parts_->graph, x, y); }
void Graph::SetPictureWidth(int width) { parts_->module->setPictureWidth(parts_->graph, width); }
void Graph::SetPictureHeight(int height) {
    parts_->module->setPictureHeight(parts_->graph, height);
}
void Graph::SetVolumeDb(double decibels) { parts_->module->setVolumeDb(parts_->graph, decibels); }
void Graph::SetBalancePercent(int percent) {
    parts_->module->setBalancePercent(parts_->graph, percent);
}
double Graph::VolumeLinear() const { return parts_->module->volumeLinear(parts_->graph); }
double Graph::Panorama() const { return parts_->module->panorama(parts_->graph); }

}  // namespace video
