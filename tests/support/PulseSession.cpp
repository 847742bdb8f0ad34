// A private PulseAudio with a null sink: started, its streams listed, its sound recorded.
#include "support/PulseSession.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

namespace testsupport {
namespace {

// Absolute paths, checked with PathExists before anything is started.
constexpr char kServer[] = "/usr/bin/pulseaudio";
constexpr char kControl[] = "/usr/bin/pactl";
constexpr char kRecorder[] = "/usr/bin/parec";
constexpr char kSinkName[] = "test_null";
constexpr std::chrono::seconds kStartTimeout{10};

// Returns the rest of the line after the key's first occurrence, or empty when the key is absent.
// For example, "Corked: no" gives "no".
std::string AfterKey(const std::string& line, const std::string& key) {
    const size_t at = line.find(key);
    return at == std::string::npos ? std::string() : line.substr(at + key.size());
}

// stoll reads the leading digits, so "2345 usec" gives 2345 µs. Empty text gives 0.
std::chrono::microseconds Microseconds(const std::string& text) {
    return std::chrono::microseconds(text.empty() ? 0 : std::stoll(text));
}

}  // namespace

PulseSession::PulseSession() {
    // If any tool is missing, ready_ stays false and no server runs.
    if (!PathExists(kServer) || !PathExists(kControl) || !PathExists(kRecorder)) return;
    socket_ = home_.Path("native");
    // The script makes a null sink the default and serves the native protocol on a socket in the
    // home, with anonymous auth so clients need no cookie.
    WriteFile(home_.Path("server.pa"),
              std::string("load-module module-null-sink sink_name=") + kSinkName + "\n" +
                  "set-default-sink " + kSinkName + "\n" +
                  "load-module module-native-protocol-unix socket=" + socket_ +
                  " auth-anonymous=1\n");
    // With autospawn off, a client that cannot reach this server fails instead of starting one of
    // its own.
    WriteFile(home_.Path("client.conf"), "autospawn = no\n");
    // -n skips the default script, and --daemonize=no keeps the server as the ChildProcess itself,
    // so it can be killed and reaped.
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{kServer, "-n", "-F", home_.Path("server.pa"), "--daemonize=no",
                                 "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
                                 "--log-target=stderr"},
        std::map<std::string, std::string>{{"PULSE_RUNTIME_PATH", home_.Path("runtime")},
                                           {"PULSE_STATE_PATH", home_.Path("state")}},
        home_.Path("server.log"));
    // Set through home_, so the old values come back when home_ is destroyed.
    home_.SetVariable("PULSE_SERVER", "unix:" + socket_);
    home_.SetVariable("PULSE_CLIENTCONFIG", home_.Path("client.conf"));
    home_.SetVariable("SDL_AUDIODRIVER", std::nullopt);
    // Waits for pactl info to answer, but stops early if the server dies. Ready only if it is
    // still running at the end.
    ready_ = WaitUntil(
        [&] { return !server_->Running() || !RunAndCapture({kControl, "info"}).empty(); },
        kStartTimeout) &&
             server_->Running();
}

// Members are destroyed in reverse order, so server_ is killed and reaped before home_ removes its
// folder and restores the variables.
PulseSession::~PulseSession() = default;

std::vector<PulseStream> PulseSession::Streams() const {
    std::vector<PulseStream> streams;
    std::istringstream listing(RunAndCapture({kControl, "list", "sink-inputs"}));
    std::string line;
    while (std::getline(listing, line)) {
        // Each "Sink Input #" line starts a new stream. Lines before the first one are skipped.
        if (line.rfind("Sink Input #", 0) == 0) streams.emplace_back();
        if (streams.empty()) continue;
        PulseStream& stream = streams.back();
        if (const auto corked = AfterKey(line, "Corked: "); !corked.empty()) stream.corked = corked == "yes";
        if (const auto value = AfterKey(line, "Buffer Latency: "); !value.empty())
            stream.bufferLatency = Microseconds(value);
        if (const auto value = AfterKey(line, "Sink Latency: "); !value.empty())
            stream.sinkLatency = Microseconds(value);
        // application.name = "foo" gives foo; the text from the closing quote on is cut.
        if (const auto name = AfterKey(line, "application.name = \""); !name.empty())
            stream.application = name.substr(0, name.find('"'));
    }
    return streams;
}

std::vector<int16_t> PulseSession::Record(std::chrono::milliseconds length) const {
    const std::string file = home_.Path("recorded.raw");
    {
        // parec writes the sink's monitor as raw 16-bit little-endian stereo at 44100 Hz. The
        // recorder is destroyed at the end of the block.
        ChildProcess recorder({kRecorder, "-d", std::string(kSinkName) + ".monitor", "--raw",
                               "--format=s16le", "--channels=2", "--rate=44100",
                               "--latency-msec=20", file});
        std::this_thread::sleep_for(length);
        // SIGTERM lets parec end normally before the file is read. The wait is capped at 5 s,
        // after which the destructor uses SIGKILL.
        recorder.Kill(SIGTERM);
        recorder.WaitForExit(std::chrono::seconds(5));
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Two bytes per sample, and a trailing odd byte is dropped. Samples are interleaved left and
    // right, so one second gives about 88200 values.
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

}  // namespace testsupport
