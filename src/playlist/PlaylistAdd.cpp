// Adding a file to the playlist and probing it through the audio library or the video engine.
// GUI thread only.
#include <string>
#include <string_view>

#include "platform/sound/Bass.h"
#include "playback/ChannelTimes.h"
#include "playback/DshowMedia.h"
#include "playlist/PlayerMediaTypes.h"
#include "playlist/PlaylistModel.h"
#include "shared/PathParts.h"

namespace {

// Probing flags: free when stopped, pre-scan for an exact length, software mixing.
constexpr DWORD kProbeFlags = BASS_STREAM_AUTOFREE | BASS_STREAM_PRESCAN | BASS_SAMPLE_SOFTWARE;
// The duration text of a file the audio library cannot open.
constexpr std::string_view kNoDuration = "0:00:-1";

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

void FillAudioEntry(const std::string& path) {
    std::string title;
    std::string length;
    if (const HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, kProbeFlags)) {
        title = ReadChannelTitle(stream, BASS_TAG_ID3);
        length = FormatStreamDuration(stream);
        BASS_StreamFree(stream);
    } else {
        // Handle 0 when this open fails too: an empty title and the length "0:00:-1".
        const HMUSIC music = BASS_MusicLoad(FALSE, path.c_str(), 0, 0, kProbeFlags, 0);
        title = ReadChannelTitle(music, BASS_TAG_MUSIC_NAME);
        length = FormatModuleDuration(music);
        if (music) BASS_MusicFree(music);
    }
    PlaylistEntry* entry = Playlist.Current();
    if (!entry) return;
    entry->Title = IsBlank(title) ? FileNamePart(path) : title;
    entry->Length = length == kNoDuration ? std::string(kUnplayableLength) : length;
    entry->Kind = MediaKindAudio;
}

void AddFileToPlaylist(const std::string& path) {
    const std::string ext = MediaExtensionOf(path);
    if (!IsMediaExtension(ext) || IsInPlaylist(path)) return;
    if (MediaExtensionHasKind(ext, MediaKindVideo)) {
        // No owner: the file is only opened to learn its duration.
        VideoMediaPtr video = OpenVideo(path, nullptr, 0, 0);
        if (!video) return;
        Playlist.Last();
        PlaylistEntry& entry = Playlist.Insert(path);
        entry.Title = FileNamePart(path);
        entry.Length = FormatVideoTime(VideoDurationMs(video.get()));
        entry.Kind = MediaKindVideo;
        CloseVideo(video);
    } else if (MediaExtensionHasKind(ext, MediaKindAudio)) {
        Playlist.Last();
        Playlist.Insert(path);
        FillAudioEntry(path);
    } else {
        return;
    }
    RefreshPlaylistView();
}
