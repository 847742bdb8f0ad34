// The media controls' view of the player: texts, URIs, lengths and which properties changed.
// Also the controller's conversions between bytes and milliseconds that seeking rests on.
#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <optional>
#include <string>
#include <vector>

#include "core/MprisState.h"
#include "core/RuntimeVars.h"
#include "playback/PlaybackSubs.h"

namespace {

// Every state Track builds has the same fixed values: playing, 12'000'000 µs long, one title and
// path, three entries. Only the index and the volume differ, so comparing two of them tests just
// those fields.
MprisState Track(int index, int volume = 100) {
    MprisState state;
    state.playState = StatePlaying;
    state.trackIndex = index;
    state.lengthUs = 12'000'000;
    state.title = "Tone";
    state.path = "/music/tone.ogg";
    state.volume = volume;
    state.entries = 3;
    return state;
}

using Texts = std::vector<std::string>;

// Names returns the map's keys in QMap's key order, so each expected list below is alphabetical,
// as in "CanSeek" before "PlaybackStatus".
Texts Names(const QVariantMap& properties) {
    Texts names;
    for (const QString& key : properties.keys()) names.push_back(key.toStdString());
    return names;
}

// The text has three values, so both stopped states read as "Stopped".
TEST(MprisState, StatusTexts) {
    EXPECT_EQ(PlaybackStatusText(StatePlaying), "Playing");
    EXPECT_EQ(PlaybackStatusText(StatePaused), "Paused");
    EXPECT_EQ(PlaybackStatusText(StateStopped), "Stopped");
    EXPECT_EQ(PlaybackStatusText(StateNothingPlayed), "Stopped");
}

// The slashes, letters, dots and digits stay as they are. A space becomes %20. Each byte of a
// multi-byte name, '#' and '%' are each escaped on their own in upper-case hex.
TEST(MprisState, FileUrlsEncodeEveryByteButTheUnreservedOnes) {
    EXPECT_EQ(FileUrlOf("/music/a b/tone.ogg"), "file:///music/a%20b/tone.ogg");
    EXPECT_EQ(FileUrlOf("/m/\xC3\xBC#%.mp3"), "file:///m/%C3%BC%23%25.mp3");
    // A name that is not UTF-8 keeps its byte.
    EXPECT_EQ(FileUrlOf("/m/caf\xE9.ogg"), "file:///m/caf%E9.ogg");
}

TEST(MprisState, LocalPathsOfUris) {
    // Each case pairs a URI with the path it should give, or nullopt where it must be refused. The
    // scheme's case and a "localhost" host are accepted, and a bare space passes unescaped. Other
    // schemes, other hosts, no path, a cut or non-hex escape, an escaped NUL, a query and a plain
    // path are all refused.
    const struct {
        const char* uri;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///music/a%20b/tone.ogg", "/music/a b/tone.ogg"},
        {"file://localhost/tone.ogg", "/tone.ogg"},
        {"FILE:///Tone.OGG", "/Tone.OGG"},
        {"file:///caf%E9.ogg", "/caf\xE9.ogg"},
        {"file:///plain name.ogg", "/plain name.ogg"},
        {"http://host/tone.ogg", std::nullopt},
        {"file://otherhost/tone.ogg", std::nullopt},
        {"file://", std::nullopt},
        {"file:///bad%2", std::nullopt},
        {"file:///bad%zz.ogg", std::nullopt},
        {"file:///a%00b.ogg", std::nullopt},
        {"file:///a.ogg?x=1", std::nullopt},
        {"/music/tone.ogg", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalPathOfUri(QString::fromUtf8(c.uri)), c.path) << c.uri;
    // What the player names, it takes back.
    const std::string odd = "/m/caf\xE9 #1%.ogg";
    // Space, '#', '%' and a byte that is not UTF-8 all survive the escape and unescape, so the
    // round trip is exact.
    EXPECT_EQ(LocalPathOfUri(FileUrlOf(odd)), odd);
}

// Both H:MM:SS and M:SS are read. For example, "1:02:03" is 3600 + 120 + 3 = 3723 s, or
// 3'723'000'000 µs, and "3:25" equals "0:03:25", 205 s. Any other shape gives 0 and no error:
// empty text, a trailing colon, a single field, a non-digit or four fields.
TEST(MprisState, LengthTextsInMicroseconds) {
    const struct {
        const char* text;
        int64_t us;
    } cases[] = {
        {"0:03:25", 205'000'000},
        {"1:02:03", 3'723'000'000},
        {"3:25", 205'000'000},
        {"0:00:00", 0},
        {"***", 0},
        {"", 0},
        {"0:03:", 0},
        {"12", 0},
        {"0:0x:10", 0},
        {"1:2:3:4", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(LengthTextUs(c.text), c.us) << c.text;
}

TEST(MprisState, MetadataOfATrackAndOfNone) {
    // A default state has no track, so the map holds only a track id, and that id points at the
    // NoTrack path.
    const QVariantMap none = MetadataOf(MprisState{});
    EXPECT_EQ(Names(none), Texts{"mpris:trackid"});
    EXPECT_EQ(none.value("mpris:trackid").value<QDBusObjectPath>().path(),
              "/org/mpris/MediaPlayer2/TrackList/NoTrack");

    const QVariantMap track = MetadataOf(Track(2));
    EXPECT_EQ(track.value("mpris:trackid").value<QDBusObjectPath>().path(), TrackIdOf(2));
    EXPECT_EQ(track.value("mpris:length").toLongLong(), 12'000'000);
    // The length must be stored as a qlonglong, not just be convertible to one, so its meta type
    // is checked as well as its value.
    EXPECT_EQ(track.value("mpris:length").metaType(), QMetaType::fromType<qlonglong>());
    EXPECT_EQ(track.value("xesam:title").toString(), "Tone");
    EXPECT_EQ(track.value("xesam:url").toString(), "file:///music/tone.ogg");
    // Ids differ by index, which is why a next track counts as a Metadata change.
    EXPECT_NE(TrackIdOf(1), TrackIdOf(2));
}

// Each case lists the properties expected to change, in key order. "Never played to stopped"
// changes nothing, since both states read Stopped. "Emptied" keeps the status and the volume of
// 100, but changes every capability tied to having entries, and the metadata.
TEST(MprisState, OnlyWhatChangedIsSignalled) {
    MprisState stopped = Track(0);
    stopped.playState = StateStopped;
    MprisState nothingPlayed = stopped;
    nothingPlayed.playState = StateNothingPlayed;
    MprisState paused = Track(0);
    paused.playState = StatePaused;
    MprisState empty;
    empty.playState = StateStopped;
    empty.volume = 100;
    MprisState renamed = Track(0);
    renamed.title = "Other";

    const struct {
        const char* what;
        MprisState before;
        MprisState after;
        Texts changed;
    } cases[] = {
        {"same", Track(0), Track(0), {}},
        {"stopped to playing", stopped, Track(0), {"CanSeek", "PlaybackStatus"}},
        {"playing to paused", Track(0), paused, {"PlaybackStatus"}},
        {"never played to stopped", nothingPlayed, stopped, {}},
        {"next track", Track(0), Track(1), {"Metadata"}},
        {"new title", Track(0), renamed, {"Metadata"}},
        {"volume", Track(0), Track(0, 30), {"Volume"}},
        {"emptied",
         stopped,
         empty,
         {"CanGoNext", "CanGoPrevious", "CanPause", "CanPlay", "Metadata"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Names(ChangedPlayerProperties(c.before, c.after)), c.changed) << c.what;
    }
    const QVariantMap volume = ChangedPlayerProperties(Track(0), Track(0, 30));
    // Volume goes out as a fraction of 100: 30 becomes 0.3.
    EXPECT_DOUBLE_EQ(volume.value("Volume").toDouble(), 0.3);
    const QVariantMap status = ChangedPlayerProperties(Track(0), paused);
    EXPECT_EQ(status.value("PlaybackStatus").toString(), "Paused");
}

TEST(ControllerTimes, BytesAndMillisecondsConvertOnWholeFrames) {
    // The last argument of MsToBytes is the frame size in bytes. Here it is 4, so one second of
    // this format is 176'400 bytes.
    constexpr int32_t kStereo44100 = 44100 * 4;
    constexpr int32_t kMono22050 = 22050 * 2;
    EXPECT_EQ(BytesToMs(kStereo44100, kStereo44100), 1000);
    // Half a second more of bytes gives 1500 ms.
    EXPECT_EQ(BytesToMs(kStereo44100 * 3 / 2, kStereo44100), 1500);
    // Two hours is 176'400 × 7200 = 1'270'080'000 bytes, which must come back as 7'200'000 ms.
    EXPECT_EQ(BytesToMs(QWORD{kStereo44100} * 7200, kStereo44100), 7'200'000);
    // A zero byte rate gives 0 ms and no division fault.
    EXPECT_EQ(BytesToMs(1000, 0), 0);
    EXPECT_EQ(MsToBytes(1000, kStereo44100, 4), QWORD{kStereo44100});
    // For example, 2.5 s × 44'100 B/s = 110'250 bytes, already a whole number of 2-byte frames.
    EXPECT_EQ(MsToBytes(2500, kMono22050, 2), QWORD{110250});
    // 1 ms of 44.1 kHz stereo is 176.4 bytes: down to the whole frame, 44 frames.
    EXPECT_EQ(MsToBytes(1, kStereo44100, 4), QWORD{176});
    // Negative times and a zero rate both give 0 bytes.
    EXPECT_EQ(MsToBytes(-5, kStereo44100, 4), QWORD{0});
    EXPECT_EQ(MsToBytes(1000, 0, 4), QWORD{0});
    // For each of these times, the round trip returns the same milliseconds, so rounding down to
    // whole frames never loses a full millisecond here.
    for (int64_t ms : {0, 1, 999, 2000, 123456}) {
        EXPECT_EQ(BytesToMs(MsToBytes(ms, kStereo44100, 4), kStereo44100), ms) << ms;
    }
}

}  // namespace
