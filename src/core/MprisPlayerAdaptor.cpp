// The media controls' transport: methods queued as commands, properties read at once.
#include "MprisPlayerAdaptor.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "CommandNumbers.h"
#include "MprisState.h"
#include "platform/ui/Events.h"
#include "playback/PlaybackSubs.h"

namespace {

// MPRIS positions are in microseconds; PlaybackPositionMs is in milliseconds, so 2500 ms becomes
// 2,500,000.
constexpr qlonglong kUsPerMs = 1000;
// Turns the interface's 0.0..1.0 volume into the volume bar's per cent.
constexpr double kVolumeFullScale = 100.0;

// `amount` carries the command's number: volume per cent, seek offset or target position. A file
// name is added only when one is given, so the other commands reach the loop with no dropped
// names. Posting instead of acting here lets the loop handle the command in turn.
void PostCommand(int menuId, int64_t amount = 0, std::string file = {}) {
    ui::EventRecord record;
    record.code = ui::EventMenu;
    record.menuId = menuId;
    record.amount = amount;
    if (!file.empty()) record.droppedNames.push_back(std::move(file));
    ui::PostEvent(std::move(record));
}

// Builds the whole property map from the current state on every call and picks one entry. A name
// missing from the map gives an empty QVariant, which reads as an empty string, 0 or false.
QVariant Property(const char* name) {
    return PlayerPropertiesOf(CurrentMprisState()).value(QString::fromLatin1(name));
}

}  // namespace

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* host) : QDBusAbstractAdaptor(host) {}

QString MprisPlayerAdaptor::PlaybackStatus() const { return Property("PlaybackStatus").toString(); }
QVariantMap MprisPlayerAdaptor::Metadata() const { return Property("Metadata").toMap(); }
double MprisPlayerAdaptor::Volume() const { return Property("Volume").toDouble(); }
// Read straight from playback, not from the property map.
qlonglong MprisPlayerAdaptor::Position() const { return PlaybackPositionMs() * kUsPerMs; }
bool MprisPlayerAdaptor::CanGoNext() const { return Property("CanGoNext").toBool(); }
bool MprisPlayerAdaptor::CanGoPrevious() const { return Property("CanGoPrevious").toBool(); }
bool MprisPlayerAdaptor::CanPlay() const { return Property("CanPlay").toBool(); }
bool MprisPlayerAdaptor::CanPause() const { return Property("CanPause").toBool(); }
bool MprisPlayerAdaptor::CanSeek() const { return Property("CanSeek").toBool(); }

void MprisPlayerAdaptor::SetVolume(double volume) {
    // NaN is dropped because clamping cannot bring it into range.
    if (std::isnan(volume)) return;
    // 0.456 gives 45.6, rounded to 46; 1.7 is clamped to 1.0 and gives 100.
    PostCommand(CommandSetVolume, std::lround(std::clamp(volume, 0.0, 1.0) * kVolumeFullScale));
}

void MprisPlayerAdaptor::Next() { PostCommand(CommandNext); }
void MprisPlayerAdaptor::Previous() { PostCommand(CommandPrevious); }
void MprisPlayerAdaptor::Pause() { PostCommand(CommandPause); }
void MprisPlayerAdaptor::PlayPause() { PostCommand(CommandPlayPause); }
void MprisPlayerAdaptor::Stop() { PostCommand(CommandStop); }
void MprisPlayerAdaptor::Play() { PostCommand(CommandPlay); }
// The offset is queued unchanged, with its sign, as the command's amount.
void MprisPlayerAdaptor::Seek(qlonglong Offset) { PostCommand(CommandSeekBy, Offset); }

// A position meant for a track that is no longer the current one is dropped, as the
// interface asks.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    // Compared with the id of the track that is current at the moment of the call.
    if (TrackId.path() != TrackIdOf(CurrentMprisState().trackIndex)) return;
    PostCommand(CommandSeekTo, Position);
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri) {
    // Only a URI that resolves to a local path queues anything; the path goes in as the dropped
    // file name, with amount 0.
    if (auto path = LocalPathOfUri(Uri)) PostCommand(CommandOpenAndPlay, 0, std::move(*path));
}
