// The player's video calls over the video engine: volume in decibels, time texts, fatal errors.
#include "playback/DshowMedia.h"

#include <sys/stat.h>

#include <cmath>
#include <new>

#include "core/RuntimeVars.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"

VideoMediaPtr CurrentVideo;

namespace {

constexpr int kQuietestDb = -84;
constexpr int kLoudestDb = 0;
constexpr int kBalanceLimitPercent = 100;
constexpr int kVolumeSettleMs = 10;
constexpr double kMsPerSecond = 1000.0;
constexpr double kMsPerMinute = 60000.0;
constexpr double kMsPerHour = 3600000.0;

const char* const kFatalTitle = "DirectX 9 fatal error";
const char* const kNoMemoryText = "Memory allocation while initializing interfaces failed.";
const char* const kNoGraphText = "Couldn't initialize the GraphBuilder Interface.";
const char* const kNoInterfacesText = "Query of at least one of the needed Interfaces failed.";

// A time field below 60: the floating-point quotient truncated, then 60 taken off while it
// exceeds 59.
int64_t TimeField(int64_t ms, double unitMs) {
    int64_t value = static_cast<int64_t>(std::trunc(static_cast<double>(ms) / unitMs));
    if (value > 59) value %= 60;
    return value;
}

// Decimal text padded on the left with "0" to `width`, or cut to its first `width` characters.
std::string Field(int64_t value, size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) return std::string(width - text.size(), '0') + text;
    return text.substr(0, width);
}

std::string HexUpper(unsigned code) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), kDigits[code % 16]);
        code /= 16;
    } while (code != 0);
    return text;
}

// The engine's address of the file; on failure the program ends, as a path it could not
// convert did.
std::string ToMediaUri(const std::string& path) {
    unsigned code = 0;
    std::string uri = video::FileUri(path, code);
    if (uri.empty()) VideoFatalError("Error code: 0x" + HexUpper(code));
    return uri;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void VideoFatalError(const std::string& text) {
    ui::MessageRequester(kFatalTitle, text, ui::BoxIcon::Error, ui::BoxButtons::Ok);
    End();
}

VideoMediaPtr CreateVideoGraph() {
    VideoMediaPtr v;
    try {
        v = std::make_unique<VideoMedia>();
    } catch (const std::bad_alloc&) {
        VideoFatalError(kNoMemoryText);
    }
    video::CreatedGraph created = video::CreateGraph();
    switch (created.result) {
    case video::SetupResult::Ok:
        break;
    case video::SetupResult::OutOfMemory:
        VideoFatalError(kNoMemoryText);
    case video::SetupResult::NoGraph:
        VideoFatalError(kNoGraphText);
    case video::SetupResult::NoInterfaces:
        VideoFatalError(kNoInterfacesText);
    }
    v->Graph = std::move(created.graph);
    return v;
}

VideoMediaPtr OpenVideo(const std::string& path, QWidget* owner, int, int) {
    // The engine opens files with a blocking read on this thread: a named pipe or a device
    // would hold the windows until someone writes to it.
    if (!IsRegularFile(path)) return nullptr;
    VideoMediaPtr v = CreateVideoGraph();
    const std::string uri = ToMediaUri(path);
    // The graph is released at once when the file is refused.
    if (!v->Graph->Render(uri, owner)) return nullptr;
    return v;
}

void RunVideo(VideoMedia* v) {
    if (v) v->Graph->Run();
}

void PauseVideo(VideoMedia* v) {
    if (v) v->Graph->Pause();
}

void StopVideo(VideoMedia* v) {
    if (v) v->Graph->Stop();
}

void SeekVideo(VideoMedia* v, int64_t ms) {
    if (v) v->Graph->Seek(ms);
}

int VideoDurationMs(VideoMedia* v) {
    return v ? static_cast<int>(v->Graph->DurationMs()) : 0;
}

int VideoPositionMs(VideoMedia* v) {
    return v ? static_cast<int>(v->Graph->PositionMs()) : 0;
}

int VideoSourceWidth(VideoMedia* v) { return v ? v->Graph->SourceWidth() : 0; }

int VideoSourceHeight(VideoMedia* v) { return v ? v->Graph->SourceHeight() : 0; }

void SetVideoWidth(VideoMedia* v, int width) {
    if (v) v->Graph->SetPictureWidth(width);
}

void SetVideoHeight(VideoMedia* v, int height) {
    if (v) v->Graph->SetPictureHeight(height);
}

void PlaceVideo(VideoMedia* v, int x, int y, int width, int height) {
    if (!v) return;
    v->Graph->MovePicture(x, y);
    SetVideoWidth(v, width);
    SetVideoHeight(v, height);
}

void SetVideoVolume(VideoMedia* v, int level) {
    if (!v || level < kQuietestDb || level > kLoudestDb) return;
    ui::Delay(kVolumeSettleMs);
    v->Graph->SetVolumeDb(level);
}

void SetVideoBalance(VideoMedia* v, int balance) {
    if (!v || balance < -kBalanceLimitPercent || balance > kBalanceLimitPercent) return;
    v->Graph->SetBalancePercent(balance);
}

void CloseVideo(VideoMediaPtr& v) {
    if (!v) return;
    if (v->Graph->State() != video::GraphState::Stopped) v->Graph->Stop();
    v.reset();
}

int IsVideoOpen(const VideoMedia* v) { return v ? 1 : 0; }

void ResetMediaLayer() { CloseVideo(CurrentVideo); }

std::string FormatVideoTime(int64_t ms) {
    return Field(TimeField(ms, kMsPerHour), 1) + ":" + Field(TimeField(ms, kMsPerMinute), 2) +
           ":" + Field(TimeField(ms, kMsPerSecond), 2);
}
