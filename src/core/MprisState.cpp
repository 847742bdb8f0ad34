// The media controls' view of the player, and its D-Bus values.
#include "MprisState.h"

#include <QDBusObjectPath>
#include <QStringList>
#include <charconv>
#include <iterator>

#include "RuntimeVars.h"
#include "core/GadgetNumbers.h"
#include "gadgets/trackbars.h"
#include "playlist/PlaylistModel.h"
#include "shared/PathParts.h"

namespace {

// A track's id is this prefix plus its playlist index: index 3 gives ".../Track/3".
constexpr char kTrackPathPrefix[] = "/org/vesk/Vesk/Track/";
constexpr char kNoTrackPath[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
constexpr char kFileScheme[] = "file://";
constexpr char kLocalHost[] = "localhost";
constexpr int64_t kUsPerSecond = 1000000;
// The bar's 0..100 maps onto the interface's 0.0..1.0: 75 is sent as 0.75.
constexpr double kVolumeFullScale = 100.0;

bool PlayingOrPaused(int playState) {
    return playState == StatePlaying || playState == StatePaused;
}

// The unreserved URI characters plus '/', so path separators stay readable in the URL.
bool Unreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
           byte == '~' || byte == '/';
}

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// Each "%XX" becomes one byte ("a%20b" gives "a b"); a '%' not followed by two hex digits gives
// nullopt.
std::optional<std::string> PercentDecoded(const std::string& text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // "%2F" gives 2*16+15 = 47, the byte '/'.
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return bytes;
}

// Read through the const list, so the rows see no change. The cursor is mostly on the entry
// already; only otherwise is the list walked.
const PlaylistEntry* EntryAt(int index) {
    const PlaylistList& list = Playlist;
    if (index < 0 || index >= list.Count()) return nullptr;
    if (list.Index() == index) return list.Current();
    return &*std::next(list.begin(), index);
}

}  // namespace

// When CurrentIndex names no entry, for example in an empty playlist, the track fields keep their
// defaults: index -1, length 0, empty title and path.
MprisState CurrentMprisState() {
    MprisState state;
    state.playState = Runtime.PlayState;
    state.volume = gadgets::LevelGetValue(numbers::kVolumeBar);
    state.entries = Playlist.Count();
    if (const PlaylistEntry* entry = EntryAt(Runtime.CurrentIndex)) {
        state.trackIndex = Runtime.CurrentIndex;
        state.lengthUs = LengthTextUs(entry->Length);
        // An entry without a title is shown by the file-name part of its path.
        state.title = entry->Title.empty() ? FileNamePart(entry->Path) : entry->Title;
        state.path = entry->Path;
    }
    return state;
}

QString PlaybackStatusText(int playState) {
    if (playState == StatePlaying) return QStringLiteral("Playing");
    if (playState == StatePaused) return QStringLiteral("Paused");
    return QStringLiteral("Stopped");
}

QString TrackIdOf(int index) {
    // Any negative index gives the "no track" path, not only -1.
    if (index < 0) return QString::fromLatin1(kNoTrackPath);
    return QString::fromLatin1(kTrackPathPrefix) + QString::number(index);
}

QString FileUrlOf(const std::string& path) {
    // The high nibble, then the low one: byte 0xC3 becomes "%C3", a space "%20".
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = kFileScheme;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (Unreserved(byte)) {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0F];
        }
    }
    return QString::fromLatin1(url);
}

std::optional<std::string> LocalPathOfUri(const QString& uri) {
    const std::string text = uri.toStdString();
    const std::string scheme = kFileScheme;
    if (LowerCaseBytes(text.substr(0, scheme.size())) != scheme) return std::nullopt;
    std::string rest = text.substr(scheme.size());
    const std::string host = rest.substr(0, rest.find('/'));
    if (!host.empty() && LowerCaseBytes(host) != kLocalHost) return std::nullopt;
    rest = rest.substr(host.size());
    if (rest.empty() || rest.find_first_of("?#") != std::string::npos) return std::nullopt;
    auto path = PercentDecoded(rest);
    // A "%00" decodes to a NUL byte, and such a path is refused.
    if (!path || path->find('\0') != std::string::npos) return std::nullopt;
    return path;
}

// Each field shifts the total by 60: "1:02:03" gives 1, then 62, then 3723 seconds, so 3723000000
// µs; "***", "5" (one field) and "1:" (trailing colon) all give 0.
int64_t LengthTextUs(const std::string& text) {
    int64_t seconds = 0;
    int fields = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (at < end) {
        int value = -1;
        const auto [next, error] = std::from_chars(at, end, value);
        // from_chars accepts a leading minus for int, so "-1:00" is caught here.
        if (error != std::errc{} || value < 0) return 0;
        seconds = seconds * 60 + value;
        ++fields;
        if (next == end) break;
        if (*next != ':') return 0;
        at = next + 1;
        if (at == end) return 0;
    }
    if (fields < 2 || fields > 3) return 0;
    return seconds * kUsPerSecond;
}

// mpris:trackid is always present, the "no track" path included; the other keys come only with a
// track, and mpris:length is left out while the length is unknown (0).
QVariantMap MetadataOf(const MprisState& state) {
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"),
                    QVariant::fromValue(QDBusObjectPath(TrackIdOf(state.trackIndex))));
    if (state.trackIndex < 0) return metadata;
    if (state.lengthUs > 0) {
        metadata.insert(QStringLiteral("mpris:length"),
                        QVariant::fromValue<qlonglong>(state.lengthUs));
    }
    metadata.insert(QStringLiteral("xesam:title"), QString::fromStdString(state.title));
    metadata.insert(QStringLiteral("xesam:url"), FileUrlOf(state.path));
    return metadata;
}

namespace {

struct Flags {
    bool canGoNext;
    bool canGoPrevious;
    bool canPlay;
    bool canPause;
    bool canSeek;
};

// Next and Previous wrap around the playlist, so either works whenever it holds an entry.
Flags FlagsOf(const MprisState& state) {
    const bool listed = state.entries > 0;
    // Seeking is offered only while playing or paused; the other four follow whether the playlist
    // has any entry.
    return {listed, listed, listed, listed, PlayingOrPaused(state.playState)};
}

// Only the fields that feed Metadata are compared; volume, play state and entry count do not
// resend it.
bool SameTrack(const MprisState& a, const MprisState& b) {
    return a.trackIndex == b.trackIndex && a.lengthUs == b.lengthUs && a.title == b.title &&
           a.path == b.path;
}

}  // namespace

QVariantMap PlayerPropertiesOf(const MprisState& state) {
    const Flags flags = FlagsOf(state);
    return {
        {QStringLiteral("PlaybackStatus"), PlaybackStatusText(state.playState)},
        {QStringLiteral("Metadata"), MetadataOf(state)},
        {QStringLiteral("Volume"), state.volume / kVolumeFullScale},
        {QStringLiteral("CanGoNext"), flags.canGoNext},
        {QStringLiteral("CanGoPrevious"), flags.canGoPrevious},
        {QStringLiteral("CanPlay"), flags.canPlay},
        {QStringLiteral("CanPause"), flags.canPause},
        {QStringLiteral("CanSeek"), flags.canSeek},
    };
}

QVariantMap ChangedPlayerProperties(const MprisState& before, const MprisState& after) {
    const QVariantMap all = PlayerPropertiesOf(after);
    const Flags was = FlagsOf(before);
    const Flags is = FlagsOf(after);
    const std::pair<const char*, bool> changed[] = {
        {"PlaybackStatus",
         PlaybackStatusText(before.playState) != PlaybackStatusText(after.playState)},
        {"Metadata", !SameTrack(before, after)},
        {"Volume", before.volume != after.volume},
        {"CanGoNext", was.canGoNext != is.canGoNext},
        {"CanGoPrevious", was.canGoPrevious != is.canGoPrevious},
        {"CanPlay", was.canPlay != is.canPlay},
        {"CanPause", was.canPause != is.canPause},
        {"CanSeek", was.canSeek != is.canSeek},
    };
    QVariantMap properties;
    // Values come from `all` under the same name, so each sent value is the after state's.
    for (const auto& [name, differs] : changed) {
        if (differs)
            properties.insert(QString::fromLatin1(name), all.value(QString::fromLatin1(name)));
    }
    return properties;
}
