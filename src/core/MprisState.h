// What the desktop's media controls are shown of the player, and its D-Bus values.
// The state behind the properties of the org.mpris.MediaPlayer2.Player interface is read from
// the runtime record, the playlist and the volume bar. Times are in microseconds, as the
// interface counts them.
//
// Threads: GUI thread (CurrentMprisState); the rest are pure. Errors: none.
#pragma once
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <optional>
#include <string>

struct MprisState {
    int playState = 0;     // Runtime.PlayState
    int trackIndex = -1;   // the playlist index of the current track; -1: none
    int64_t lengthUs = 0;  // the track's length as its row shows it; 0 when unknown
    std::string title;     // as its row shows it (bytes)
    std::string path;      // bytes, as listed
    int volume = 0;        // the volume bar, 0..100
    int entries = 0;       // playlist entries
    bool operator==(const MprisState&) const = default;
};

// The current track is the entry at Runtime.CurrentIndex: the one playing, paused or last
// stopped.
MprisState CurrentMprisState();

// "Playing", "Paused" or "Stopped" (nothing played yet counts as stopped).
QString PlaybackStatusText(int playState);
// An object path naming the track at `index`; the interface's own "no track" path for -1.
QString TrackIdOf(int index);
// "file://" and the path's bytes percent-encoded except the unreserved ones and "/".
QString FileUrlOf(const std::string& path);
// The local path (bytes) of a "file:" URI with an empty or "localhost" host; nullopt for any
// other URI.
std::optional<std::string> LocalPathOfUri(const QString& uri);
// Microseconds of a row's length text "H:MM:SS" (or "M:SS"); 0 for anything else ("***").
int64_t LengthTextUs(const std::string& text);

// The Metadata map: mpris:trackid, and for a track mpris:length, xesam:title, xesam:url.
QVariantMap MetadataOf(const MprisState& state);
// The player properties that change, by name: PlaybackStatus, Metadata, Volume (0.0..1.0),
// CanGoNext, CanGoPrevious, CanPlay, CanPause, CanSeek.
QVariantMap PlayerPropertiesOf(const MprisState& state);
// Those of PlayerPropertiesOf(after) whose value differs from before's.
QVariantMap ChangedPlayerProperties(const MprisState& before, const MprisState& after);
