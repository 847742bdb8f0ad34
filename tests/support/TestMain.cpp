// Every test program starts here: headless, silent, and without animation pacing.
// This holds also when a test binary is run by hand.
#include <cstdlib>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VESK_ANIMATION_SCALE", "0", 0);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
