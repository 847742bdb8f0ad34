// What one playback display update costs in the skin controls, repainted with the real skin.
// The two meters, the elapsed time label and the position slider are repainted (offscreen).
#include <benchmark/benchmark.h>

#include <QWidget>
#include <cstdlib>
#include <memory>

#include "gadgets/GadgetProps.h"
#include "gadgets/ledlabels.h"
#include "gadgets/trackbars.h"
#include "platform/ui/Application.h"

using namespace gadgets;

namespace {

// Builds the skin controls once, on one parent widget kept for the whole run; the skin layout is
// loaded before any table entry is read.
struct Display {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    int label = 0;

    Display() {
        LoadSkinLayout();
        for (int g : {31, 32}) {
            const MeterRecord& m = MeterTable[g];
            MeterCreate(window.get(), g, m.X, m.Y, m.Minimum, m.Maximum, m.EmptyImage,
                        m.FullImage, m.Direction);
        }
        const SliderRecord& s = trackbars[34];
        HSliderCreate(window.get(), 34, s.X, s.Y, s.Minimum, s.Maximum, s.TrackImage,
                      s.ThumbImage, s.Flags, s.PressedTrackImage);
        const LedLabelRow& led = ledlabels[26];
        // The id returned here is kept because the label is updated by it, while the meters and
        // slider use their fixed ids 31, 32 and 34.
        label = LedLabelCreate(window.get(), led.X, led.Y, led.DigitWidth, led.ColonWidth,
                               led.Height, led.DigitStrip, "0:00:00", led.Spacing);
    }
};

void BM_DisplayTick(benchmark::State& state) {
    // Static, so the controls are built on the first call only and their construction stays
    // outside every timed loop.
    static Display display;
    int tick = 0;
    for (auto _ : state) {
        // Cycles 0..100; tick 150 gives 49 on meter 31 and 51 on meter 32, so both meters change
        // on each iteration.
        const int level = tick % 101;
        MeterSetValue(31, level);
        MeterSetValue(32, 100 - level);
        HSliderSetValue(34, tick % 100);
        LedLabelSetText(display.label, tick % 2 ? "0:01:23" : "0:01:24");
        ++tick;
    }
}
BENCHMARK(BM_DisplayTick);

}  // namespace

int main(int argc, char** argv) {
    // The 0 keeps any QT_QPA_PLATFORM already set, and it must be set before the platform starts.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ui::InitPlatform(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
