// What the library costs in real time: CPU time and thread wake-ups, idle and while playing.
// Wake-ups are context switches of all threads, counted while the output is open and nothing
// plays, and while an MP3 plays through the default output (SDL_AUDIODRIVER picks the driver;
// "dummy" paces like a sound card).
//
// Usage: sound_realtime_bench [seconds of playback] [work folder]
//        (the 180-s test MP3 of sound_bench is made there when missing)
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/sound/Bass.h"

namespace {

struct Usage {
    double cpuSeconds = 0;
    long switches = 0;  // voluntary and involuntary, every thread of the process
};

Usage Now() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    Usage u;
    u.cpuSeconds = static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
                   static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    u.switches = r.ru_nvcsw + r.ru_nivcsw;
    return u;
}

void Report(const char* what, const Usage& before, const Usage& after, double seconds) {
    std::printf("%-28s %5.1f s: cpu %7.2f ms (%.2f ms per s), %6ld wake-ups (%.1f per s)\n", what,
                seconds, (after.cpuSeconds - before.cpuSeconds) * 1000,
                (after.cpuSeconds - before.cpuSeconds) * 1000 / seconds,
                after.switches - before.switches,
                static_cast<double>(after.switches - before.switches) / seconds);
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string Mp3(const std::string& folder) {
    const std::string mp3 = folder + "/bench-180s.mp3";
    if (std::filesystem::exists(mp3)) return mp3;
    const std::string wav = folder + "/bench-source.wav";
    const std::string make = "sox -n -r 44100 -c 2 -b 16 '" + wav +
                             "' synth 180 sine 220-880 sine 330 vol 0.5 && lame --quiet -V 4 '" +
                             wav + "' '" + mp3 + "' && rm -f '" + wav + "'";
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "cannot make %s\n", mp3.c_str());
        std::exit(1);
    }
    return mp3;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const std::string folder =
        argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
    const std::string mp3 = Mp3(folder);
    constexpr double kIdleSeconds = 3.0;

    if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
        std::fprintf(stderr, "init failed (%d)\n", BASS_ErrorGetCode());
        return 1;
    }
    constexpr double kSettleSeconds = 1.5;  // the output may be let go after a grace period
    Sleep(kSettleSeconds);
    Usage before = Now();
    Sleep(kIdleSeconds);
    Report("idle after start-up", before, Now(), kIdleSeconds);

    const DWORD h = BASS_StreamCreateFile(FALSE, mp3.c_str(), 0, 0, 0);
    if (h == 0 || !BASS_ChannelPlay(h, FALSE)) {
        std::fprintf(stderr, "cannot play %s (%d)\n", mp3.c_str(), BASS_ErrorGetCode());
        return 1;
    }
    before = Now();
    Sleep(seconds);
    Report("playing an MP3", before, Now(), seconds);

    BASS_ChannelPause(h);
    Sleep(kSettleSeconds);
    before = Now();
    Sleep(kIdleSeconds);
    Report("idle with a paused channel", before, Now(), kIdleSeconds);
    BASS_StreamFree(h);
    BASS_Free();
    return 0;
}
