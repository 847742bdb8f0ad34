// The player on the session bus as an MPRIS 2 media player (org.mpris.MediaPlayer2.vesk).
// The desktop's media keys and sound menu reach it there. The two interfaces are adaptors
// (MprisRootAdaptor, MprisPlayerAdaptor) on one object at /org/mpris/MediaPlayer2.
// PropertiesChanged and Seeked go out from the loop's passes when what they tell has changed
// since the last pass; nothing is sent otherwise.
//
// Threads: GUI thread only. Errors: none shown; without a session bus (none named in the
// environment, none reachable, the name refused) the player runs on without the service.
#pragma once

// Start-up step: connects to the session bus and offers the service; registers its release
// with AtEnd. Does nothing when no session bus is named: neither DBUS_SESSION_BUS_ADDRESS nor a
// socket "bus" in XDG_RUNTIME_DIR (a bus is never started for the player).
void StartMediaControls();
// Sends PropertiesChanged for the player properties that changed since the last call, and
// Seeked after a jump of the position. Nothing without the service.
void PublishMediaControlChanges();
// Withdraws the service and the object from the bus.
void StopMediaControls();
