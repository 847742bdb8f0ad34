// CPU seconds of the whole process, shared by the playlist benchmarks.
// Unlike wall time it counts the audio library's threads and does not grow when other
// programs share the cores.
#pragma once
#include <time.h>

inline double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
