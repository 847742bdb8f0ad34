// ResetPlayerLayer: the layer's state, cleared file by file.
#include "core/PlayerReset.h"

#include "core/Bye.h"
#include "core/LateWindows.h"
#include "core/RuntimeLoop.h"
#include "core/SystemChecks.h"
#include "core/_main.h"
#include "playback/PlaybackSubs.h"
#include "playlist/PlaylistDialogs.h"
#include "playlist/RequesterFolders.h"
#include "playlist/_pls.h"

// With the handlers cleared first, RouteByWindow finds no handler for any window the later steps
// release; the single-instance lock is let go last.
void ResetPlayerLayer() {
    ClearHandlers();
    ForgetLateWindowBuilders();
    ReleaseMainWindow();
    ResetPlaylistWindow();
    ResetPlaylistDialogs();
    ResetRequesterFolders();
    ResetControllerState();
    ResetShutDown();
    ReleaseSingleInstanceLock();
}
