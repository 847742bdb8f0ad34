// The video module's side of the table: every entry calls the GStreamer engine.
#include "platform/video/ModuleTable.h"

#include <memory>

#include "platform/video/VideoEngine.h"

namespace video {
namespace {

// Casts the opaque ModuleGraph pointer back to the Graph that Create released. ModuleGraph is only
// declared and never defined, so every pointer passed to the table must have come from Create.
Graph* G(ModuleGraph* graph) { return reinterpret_cast<Graph*>(graph); }
const Graph* G(const ModuleGraph* graph) { return reinterpret_cast<const Graph*>(graph); }

// Ownership leaves the unique_ptr here. CreatedGraph holds a graph only when result is Ok, so on
// failure release() yields null, as the table's create contract requires.
ModuleGraph* Create(SetupResult& result) {
    CreatedGraph created = CreateGraph();
    result = created.result;
    return reinterpret_cast<ModuleGraph*>(created.graph.release());
}

// The table hands ownership back and forth as a plain pointer; here it is taken back.
void Destroy(ModuleGraph* graph) { std::unique_ptr<Graph> owned(G(graph)); }

// Each entry only recasts and forwards to Graph. Captureless lambdas convert to the plain function
// pointers the fields declare, which lets the table be constexpr.
constexpr ModuleTable kTable{
    .init = &InitVideoLibrary,
    .fileUri = &FileUri,
    .create = &Create,
    .destroy = &Destroy,
    .render = [](ModuleGraph* g, const std::string& uri, QWidget* owner) {
        // owner may be nullptr; Graph::Render then only prerolls with fake sinks.
        return G(g)->Render(uri, owner);
    },
    .run = [](ModuleGraph* g) { G(g)->Run(); },
    .pause = [](ModuleGraph* g) { G(g)->Pause(); },
    .stop = [](ModuleGraph* g) { G(g)->Stop(); },
    .state = [](const ModuleGraph* g) { return G(g)->State(); },
    .seek = [](ModuleGraph* g, int64_t ms) { G(g)->Seek(ms); },
    .durationMs = [](ModuleGraph* g) { return G(g)->DurationMs(); },
    .positionMs = [](ModuleGraph* g) { return G(g)->PositionMs(); },
    .sourceWidth = [](const ModuleGraph* g) { return G(g)->SourceWidth(); },
    .sourceHeight = [](const ModuleGraph* g) { return G(g)->SourceHeight(); },
    .picture = [](const ModuleGraph* g) { return G(g)->Picture(); },
    .movePicture = [](ModuleGraph* g, int x, int y) { G(g)->MovePicture(x, y); },
    .setPictureWidth = [](ModuleGraph* g, int width) { G(g)->SetPictureWidth(width); },
    .setPictureHeight = [](ModuleGraph* g, int height) { G(g)->SetPictureHeight(height); },
    .setVolumeDb = [](ModuleGraph* g, double decibels) { G(g)->SetVolumeDb(decibels); },
    .setBalancePercent = [](ModuleGraph* g, int percent) { G(g)->SetBalancePercent(percent); },
    .volumeLinear = [](const ModuleGraph* g) { return G(g)->VolumeLinear(); },
    .panorama = [](const ModuleGraph* g) { return G(g)->Panorama(); },
};

}  // namespace
}  // namespace video

// extern "C" keeps the name unmangled so dlsym finds it by kModuleEntry. Default visibility keeps
// it exported even when symbols are hidden by default. The table has static storage and stays
// valid while the module is mapped.
extern "C" __attribute__((visibility("default"))) const video::ModuleTable* VeskVideoModule() {
    return &video::kTable;
}
