// ResetPlaylistLayer: the layer's state, cleared file by file.
#include "playlist/PlaylistReset.h"

#include "playlist/BFF.h"
#include "playlist/PlayerMediaTypes.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistSelection.h"
#include "playlist/Threads.h"

void ResetPlaylistLayer() {
    ResetSaveThread();
    ResetPlaylistModel();
    ResetPlaylistSelection();
    MediaTypes.Clear();
    RecurseFlag = 0;
}
