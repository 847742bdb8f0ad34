// How the windows' pictures reach the X server.
// The player's windows are small and change a few small areas about twenty times a second
// (meters, time, spectrum). Through shared memory Qt has to wait for the X server before it
// paints again where it last sent from (a round trip, and a wake of its event thread, every
// pass); sending those few pixels over the connection costs less: measured while playing, the
// player's CPU fell by about a third and the X server's by a third, and a video's did not rise.
//
// Threads: changes the process environment: the main thread, before the application object
// exists, while no other thread reads the environment.
#pragma once

namespace ui {

// For its lifetime, Qt sends pictures over the X connection rather than through shared memory
// (QT_XCB_NO_MITSHM), unless the user chose for Qt (the variable set, whatever its value). Qt
// reads the choice when the application object opens its connection: hold one across that.
// The variable is taken away again, so programs the player starts get the user's environment.
class PicturesOverConnection {
public:
    PicturesOverConnection();
    ~PicturesOverConnection();
    PicturesOverConnection(const PicturesOverConnection&) = delete;
    PicturesOverConnection& operator=(const PicturesOverConnection&) = delete;

private:
    bool setHere_ = false;
};

}  // namespace ui
