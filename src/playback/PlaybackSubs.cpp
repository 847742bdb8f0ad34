// The playback controller: starting and stopping entries, the displays' tick, seeking, volume.
#include "playback/PlaybackSubs.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <utility>

#include "core/GadgetNumbers.h"
#include "core/MainDisplays.h"
#include "core/RuntimeVars.h"
#include "gadgets/AnimationControl.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/ledlabels.h"
#include "gadgets/textstrips.h"
#include "gadgets/trackbars.h"
#include "platform/ui/Application.h"
#include "platform/ui/Windows.h"
#include "playback/ChannelTimes.h"
#include "playback/DshowMedia.h"
#include "playback/_video.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"
#include "playlist/PlaylistSelection.h"

DWORD Level = 0;
int MeterLeft = 0;
int MeterRight = 0;
std::string TimeText;
int Seeks = 0;

namespace {

// Streams are opened to free themselves once stopped, so after BASS_ChannelStop in StopPlayback
// the handle is no longer valid; this is why Runtime.Channel is set to 0 straight after.
constexpr DWORD kPlayFlags = BASS_STREAM_AUTOFREE;
// Module music is opened to free itself in the same way. Prescanning lets BASS_ChannelGetLength
// report the full length, which AudioTick compares with the position to find the end.
constexpr DWORD kMusicFlags = BASS_MUSIC_AUTOFREE | BASS_MUSIC_PRESCAN | BASS_SAMPLE_SOFTWARE;
// In BASS_ChannelSlideAttributes and BASS_ChannelSetAttributes, -1 for frequency or volume and
// -101 for pan leave that attribute as it is. Stop, pause and mute use this to fade only the
// volume.
constexpr int kKeepFrequency = -1;
constexpr int kKeepPan = -101;
constexpr int kKeepVolume = -1;
constexpr int kCentredBalance = 0;
// Each VolumeUp or VolumeDown moves the level bar by one step, clamped to the range from
// kVolumeMin to kVolumeMax.
constexpr int kVolumeStep = 10;
constexpr int kVolumeMax = 100;
constexpr int kVolumeMin = 0;
constexpr DWORD kSlideMs = 500;
// The pause lets only this much of the fade be heard.
constexpr int kPauseFadeMs = 45;
// When the library cannot say when a channel's level moves on (a channel it has just let go).
constexpr int kLevelDueUnknownMs = 10;
// Each side of a level word is a 16-bit peak. Dividing by this value gives the fraction of full
// scale: a peak of 16384 reads as 50 per cent.
constexpr double kFullScale = 32768.0;
constexpr int64_t kMsPerSecond = 1000;
// A level or due query that failed returns all bits set. SplitLevel and AudioDueMs test for this
// value.
constexpr DWORD kLevelQueryFailed = 0xFFFFFFFFu;

const char* const kZeroTime = "0:00:00";
const char* const kNotPlayable = "File not playable!";
const char* const kVideoNotPlayable = "Video format not supported or file not found!";

// This is the guard for stop, seek and the position and length queries. While stopped, all of them
// do nothing or return 0.
bool PlayingOrPaused() {
    return Runtime.PlayState == StatePlaying || Runtime.PlayState == StatePaused;
}

// Exactly one of the three play-state buttons stays visible. For example, shown = kPausedButton
// hides the Play and Playing buttons and shows the Paused one.
void ShowPlayButton(int shown) {
    for (int button : {numbers::kPlayButton, numbers::kPlayingButton, numbers::kPausedButton}) {
        gadgets::HideGadget(button, button != shown);
    }
}

// `row` indexes the ledlabels table, which maps it to the label gadget's own id.
void SetTimeLabel(int row, const std::string& text) {
    gadgets::LedLabelSetText(gadgets::ledlabels[row].LabelId, text);
}

void ZeroMeters() {
    gadgets::MeterSetValue(numbers::kLeftMeter, 0);
    gadgets::MeterSetValue(numbers::kRightMeter, 0);
}

// What ApplyVolumeBalance pushes, without storing Volume and Balance.
void PushVolumeBalance(int volume, int balance) {
    // A channel takes precedence, so the video's volume is set only while no channel is open.
    // Sliding over kSlideMs makes a change fade in rather than jump.
    if (Runtime.Channel != 0) {
        BASS_ChannelSlideAttributes(Runtime.Channel, kKeepFrequency, volume, balance, kSlideMs);
    } else if (IsVideoOpen(CurrentVideo.get())) {
        // The volume bar's 0..100 is turned into the video engine's level by VideoVolumeLevel; the
        // balance is passed as the slider gives it.
        SetVideoVolume(CurrentVideo.get(), VideoVolumeLevel(volume));
        SetVideoBalance(CurrentVideo.get(), balance);
    }
}

// Moves the model's cursor and the visible playlist row together, so both show the same entry.
void SelectEntryAndRow(int index) {
    Playlist.Select(index);
    SelectPlaylistRow(index);
}

// Opens the entry as a stream, else as module music, and starts it. false when neither opens.
bool StartAudio(PlaylistEntry& entry, int volume, int balance) {
    // The file is tried first as a stream. Only if that gives no handle is it loaded as module
    // music.
    Runtime.Channel = BASS_StreamCreateFile(FALSE, entry.Path.c_str(), 0, 0, kPlayFlags);
    if (Runtime.Channel == 0) {
        Runtime.Channel = BASS_MusicLoad(FALSE, entry.Path.c_str(), 0, 0, kMusicFlags, 0);
        entry.ByteLength = 0;
    }
    if (Runtime.Channel == 0) {
        ShowAppError(kNotPlayable);
        return false;
    }
    // Stores the low 32 bits of the byte length of whichever kind of channel opened.
    entry.ByteLength = static_cast<int32_t>(
        static_cast<uint32_t>(BASS_ChannelGetLength(Runtime.Channel)));
    // The bar's volume and balance are set before play, so the first mixed block already uses
    // them. The slide that follows goes to the same values and changes nothing audible.
    BASS_ChannelSetAttributes(Runtime.Channel, kKeepFrequency, volume, balance);
    PushVolumeBalance(volume, balance);
    BASS_ChannelPlay(Runtime.Channel, FALSE);
    Runtime.PlayState = StatePlaying;
    return true;
}

// Opens the entry in the video window's display and starts it, unless the window is already
// shown. false when the video engine cannot play the file.
bool StartVideo(const PlaylistEntry& entry, int volume, int balance) {
    // While the video window is shown, nothing is opened and success is reported. PlayCurrentEntry
    // then updates the title, length and buttons as if a track had started.
    if (gadgets::windows[numbers::kVideoWindow].Visible != 0) return true;
    CurrentVideo = OpenVideo(entry.Path, gadgets::GadgetWidget(numbers::kVideoDisplay), 0, 0);
    if (!IsVideoOpen(CurrentVideo.get())) {
        ShowAppError(kVideoNotPlayable);
        return false;
    }
    // A zero Channel is what sends PushVolumeBalance, TogglePause and PlaybackTick down their
    // video branches.
    Runtime.Channel = 0;
    Runtime.VideoFullScreen = 0;
    // The meters are cleared here because VideoTick never updates them.
    ZeroMeters();
    PushVolumeBalance(volume, balance);
    RunVideo(CurrentVideo.get());
    ShowVideoWindow();
    return true;
}

// The end of the track under the cursor: start the next one by the repeat and shuffle rules,
// or stop after the last.
void ContinueAfterEnd() {
    // The branches are tried in order. Repeat-all on the last entry wraps to the first even with
    // shuffle on; otherwise shuffle picks a random entry; otherwise the cursor steps on, or
    // playback stops after the last entry.
    const int last = Playlist.Count() - 1;
    if (Runtime.RepeatAll == 1 && Playlist.Index() == last) {
        Playlist.First();
        Runtime.CurrentIndex = 0;
        // CurrentIndex is set before PlayCurrentEntry because its StopPlayback selects
        // CurrentIndex again when a channel was open. A stale index would pull the cursor back to
        // the old entry.
        PlayCurrentEntry();
        SelectPlaylistRow(Runtime.CurrentIndex);
    } else if (Runtime.Shuffle == 1) {
        Runtime.CurrentIndex = PickRandomIndex();
        // Shuffle must move the cursor before playing, since PlayCurrentEntry plays the cursor's
        // entry and not CurrentIndex.
        SelectEntryAndRow(Runtime.CurrentIndex);
        PlayCurrentEntry();
    } else if (Playlist.Count() > 0) {
        if (Playlist.Index() == last) {
            StopPlayback();
        } else {
            Playlist.Next();
            Runtime.CurrentIndex = Playlist.Index();
            PlayCurrentEntry();
            SelectPlaylistRow(Runtime.CurrentIndex);
        }
    }
}

// The displays are zeroed before moving on, so a stop after the last entry leaves them at zero. A
// new track resets them again in any case.
void EndOfTrack() {
    ZeroMeters();
    gadgets::HSliderSetValue(numbers::kPositionSlider, 0);
    SetTimeLabel(numbers::kPlayTimeLed, kZeroTime);
    ContinueAfterEnd();
}

// The channel's position and end move only when the output mixes a block, at moments the
// player cannot see; the level windows sample them often enough for every display (the end
// is seen within one window), muted or not.
int AudioDueMs(DWORD channel) {
    // The time until the level moves on is capped at one meter frame and kept at 1 ms or more. For
    // example, 23 stays 23, 200 becomes kMeterFrameMs (50), and 0 becomes 1.
    const DWORD due = VeskSound_LevelDueMs(channel);
    if (due == kLevelQueryFailed) return kLevelDueUnknownMs;
    return std::max(1, static_cast<int>(std::min<DWORD>(due, kMeterFrameMs)));
}

// Takes one pass over a channel: the time label, the meters, the position slider, the end check,
// then the toggles' animation frames. Returns the wait until the next pass.
int AudioTick() {
    const DWORD channel = Runtime.Channel;
    SetTimeLabel(numbers::kPlayTimeLed, FormatPlayPosition(channel));

    // While muted, the meters read 0 and Level keeps its last value.
    if (Runtime.Muted == 1) {
        ZeroMeters();
    } else {
        Level = BASS_ChannelGetLevel(channel);
        // The meters are weighted by the slider and bar as they are shown now, not by the stored
        // Volume and Balance.
        const MeterPair meters =
            WeightedMeters(Level, gadgets::HSliderGetValue(numbers::kBalanceSlider),
                           gadgets::LevelGetValue(numbers::kVolumeBar));
        MeterLeft = meters.left;
        MeterRight = meters.right;
        gadgets::MeterSetValue(numbers::kLeftMeter, MeterLeft);
        gadgets::MeterSetValue(numbers::kRightMeter, MeterRight);
    }

    const QWORD length = BASS_ChannelGetLength(channel);
    const QWORD position = BASS_ChannelGetPosition(channel);
    // While the user drags the position slider, the tick leaves it alone so the drag is not
    // overwritten.
    if (Runtime.PositionDragging != 1) {
        gadgets::HSliderSetValue(
            numbers::kPositionSlider,
            AudioSliderPercent(static_cast<int32_t>(position), static_cast<int32_t>(length)));
    }
    // The end is found only by exact equality: a 1,000,000-byte channel ends on the pass that
    // reads position 1,000,000.
    if (length == position) EndOfTrack();
    // Runtime.Channel is read again rather than the local copy, because EndOfTrack may have
    // stopped this channel or started another.
    const int dueMs = AudioDueMs(Runtime.Channel);
    // The animated toggles advance by the same due time, so they move in the same pass as the
    // meters.
    gadgets::AdvanceAnimationFrames(dueMs);
    return dueMs;
}

int VideoTick() {
    VideoMedia* video = CurrentVideo.get();
    const int position = VideoPositionMs(video);
    const int duration = VideoDurationMs(video);
    // TimeText is kept up to date only for video; audio writes its label directly.
    TimeText = FormatVideoTime(position);
    SetTimeLabel(numbers::kPlayTimeLed, TimeText);

    if (Runtime.PositionDragging != 1) {
        gadgets::HSliderSetValue(
            numbers::kPositionSlider,
            VideoSliderPercent(position, duration,
                               gadgets::HSliderGetValue(numbers::kPositionSlider)));
    }
    // Only an exact match ends a video; one that stops short keeps playing as far as the
    // displays go.
    if (duration == position) EndOfTrack();
    // A video's wait comes from its time and duration alone, since it has no level windows.
    return VideoDueMs(position, duration);
}

}  // namespace

// --- Computations ----------------------------------------------------------------------------

LevelSides SplitLevel(DWORD level) {
    if (level == kLevelQueryFailed) return {0xFFFFu, 0};
    return {level & 0xFFFFu, level >> 16};
}

// Worked example: left peak 16384 and right peak 32768, balance 50, volume 80. weightLeft is 0.5,
// so left = 50 × 0.5 = 25 and right = 100. The meters are round(80 × 25 / 100) = 20 and round(80 ×
// 100 / 100) = 80.
MeterPair WeightedMeters(DWORD level, int balance, int volume) {
    double weightLeft = 1.0;
    double weightRight = 1.0;
    // Positive balance lowers the left side and negative balance lowers the right; 0 and values
    // above 100 leave both weights at 1.
    if (balance >= 1 && balance <= 100) weightLeft = 1.0 - balance / 100.0;
    if (balance < 0) weightRight = 1.0 + balance / 100.0;
    const LevelSides sides = SplitLevel(level);
    const double left = sides.left / kFullScale * 100.0 * weightLeft;
    const double right = sides.right / kFullScale * 100.0 * weightRight;
    return {static_cast<int>(std::lround(volume * left / 100.0)),
            static_cast<int>(std::lround(volume * right / 100.0))};
}

// Example: length 1,000,000 and position 250,000 give 10,000 bytes per per cent, so the slider
// reads 25. At or past the end the slider falls back to 0.
int AudioSliderPercent(int32_t position, int32_t length) {
    if (position >= length) return 0;
    const int64_t bytesPerPercent = static_cast<int64_t>(length) / 100;
    // A track under 100 bytes has a zero step. Returning 0 avoids dividing by it.
    if (bytesPerPercent == 0) return 0;
    return static_cast<int>(static_cast<int64_t>(position) / bytesPerPercent);
}

// Example: duration 200,000 ms and position 50,000 give 2,000 ms per per cent, so the slider reads
// 25. A position of 0 or less keeps the slider where it is.
int VideoSliderPercent(int positionMs, int durationMs, int current) {
    if (positionMs <= 0) return current;
    const int64_t msPerPercent = static_cast<int64_t>(durationMs) / 100;
    if (msPerPercent == 0) return 0;
    return static_cast<int>(static_cast<int64_t>(positionMs) / msPerPercent);
}

// Example: position 12,345 of 200,000 gives 655 ms to the next second, 1,655 ms to the next per
// cent and 187,655 ms to the end, so 655. Each candidate is at least 1.
int VideoDueMs(int positionMs, int durationMs) {
    const int64_t position = std::max(positionMs, 0);
    int64_t due = kMsPerSecond - position % kMsPerSecond;
    const int64_t msPerPercent = static_cast<int64_t>(durationMs) / 100;
    if (msPerPercent > 0) due = std::min(due, msPerPercent - position % msPerPercent);
    if (durationMs > position) due = std::min(due, durationMs - position);
    return static_cast<int>(due);
}

// Example: 25 per cent of 1,000,002 bytes is 250,000.5, which rounds to 250,001. Negative results
// give 0.
QWORD AudioSeekBytes(int percent, QWORD length) {
    const double bytes = std::round(percent * static_cast<double>(length) / 100.0);
    // 2^64: a length the library answers for a channel it no longer knows lands here.
    constexpr double kBeyondQword = 18446744073709551616.0;
    if (bytes <= 0.0) return 0;
    // Clamping before the cast matters, because converting a double outside the QWORD range to an
    // integer is undefined in C++.
    if (bytes >= kBeyondQword) return ~QWORD{0};
    return static_cast<QWORD>(bytes);
}

// Whole seconds and the remainder are converted apart, so bytes × 1000 is never formed. Example:
// 264,600 bytes at 176,400 per second gives 1000 + (88,200,000 + 88,200) / 176,400, which is 1000
// + 500 = 1500 ms.
int64_t BytesToMs(QWORD bytes, int32_t bytesPerSecond) {
    if (bytesPerSecond <= 0) return 0;
    const auto perSecond = static_cast<QWORD>(bytesPerSecond);
    const QWORD rest = bytes % perSecond;
    return static_cast<int64_t>(bytes / perSecond * kMsPerSecond +
                                (rest * kMsPerSecond + perSecond / 2) / perSecond);
}

QWORD MsToBytes(int64_t ms, int32_t bytesPerSecond, int32_t frameBytes) {
    if (bytesPerSecond <= 0 || ms <= 0) return 0;
    // Example: 1,003 ms at 176,400 bytes per second is 176,400 + 3 × 176,400 / 1000 (529), so
    // 176,929 bytes.
    const QWORD bytes = static_cast<QWORD>(ms / kMsPerSecond) * static_cast<QWORD>(bytesPerSecond) +
                        static_cast<QWORD>(ms % kMsPerSecond) * static_cast<QWORD>(bytesPerSecond) /
                            static_cast<QWORD>(kMsPerSecond);
    if (frameBytes <= 0) return bytes;
    // Rounds down to the start of a sample frame: 176,929 with 4-byte frames becomes 176,928. With
    // a frame size of 0 (info query failed), the value is left unaligned.
    return bytes - bytes % static_cast<QWORD>(frameBytes);
}

// The integer division comes first: a 12,345 ms video at 50 per cent seeks to 123 × 50 = 6,150 ms,
// not 6,172.
int64_t VideoSeekMs(int percent, int durationMs) {
    return static_cast<int64_t>(durationMs / 100) * percent;
}

// Examples: 100 gives 0, 55 gives -22, and 0 gives -50.
int VideoVolumeLevel(int volume) { return (volume - 100) / 2; }

// --- Toggles ---------------------------------------------------------------------------------

namespace {

// The three toggles with the clips of one state from the animation table, each at its flag.
void ShowToggles(bool playing) {
    // The flags are read from Runtime at each call, so the toggles follow the current mute,
    // shuffle and repeat settings.
    const std::pair<int, int> toggles[] = {{numbers::kMuteToggle, Runtime.Muted},
                                           {numbers::kShuffleToggle, Runtime.Shuffle},
                                           {numbers::kRepeatToggle, Runtime.RepeatAll}};
    for (const auto& [gadget, flag] : toggles) {
        // AnimationTable is indexed by gadget number. Each row holds that toggle's clip for the
        // playing state and for the stopped state.
        const auto& row = gadgets::AnimationTable[gadget];
        SetToggleClip(gadget, playing ? row.PlayingClip : row.StoppedClip, flag);
    }
}

}  // namespace

void ShowTogglesPlaying() { ShowToggles(true); }

void ShowTogglesStopped() { ShowToggles(false); }

// --- Operations ------------------------------------------------------------------------------

bool PlaybackHasVideo() { return IsVideoOpen(CurrentVideo.get()) != 0; }

void PlayCurrentEntry() {
    // The stop comes first: it releases the old channel or video and, for a channel, selects
    // CurrentIndex again.
    StopPlayback();
    gadgets::HSliderSetValue(numbers::kPositionSlider, 0);

    // With no rows or a negative index, playback stays stopped after the stop above, with the
    // slider at 0.
    if (PlaylistRows().RowCount() == 0 || Runtime.CurrentIndex < 0) return;
    PlaylistEntry* entry = Playlist.Current();
    if (entry == nullptr || entry->Path.empty()) return;

    const int balance = gadgets::HSliderGetValue(numbers::kBalanceSlider);
    const int volume = gadgets::LevelGetValue(numbers::kVolumeBar);
    bool started = true;
    // Kind chooses the engine: 0 opens the file as audio, 1 as video.
    if (entry->Kind == 0) {
        started = StartAudio(*entry, volume, balance);
    } else if (entry->Kind == 1) {
        started = StartVideo(*entry, volume, balance);
    }
    if (!started) return;

    // Set here as well, because StartVideo never sets PlayState itself.
    Runtime.PlayState = StatePlaying;
    gadgets::TextStripSetText(numbers::kTitleStrip, entry->Title);
    ResetDisplays();
    SetTimeLabel(numbers::kTrackLengthLed, entry->Length);
    ShowPlayButton(numbers::kPlayingButton);
    ShowTogglesPlaying();
}

void StopPlayback() {
    if (!PlayingOrPaused()) return;
    if (Runtime.Channel != 0) {
        // The stop right after cuts the fade short; it also frees the channel, which was
        // opened to free itself when stopped.
        BASS_ChannelSlideAttributes(Runtime.Channel, kKeepFrequency, 0, kKeepPan, kSlideMs);
        BASS_ChannelStop(Runtime.Channel);
        // The cursor is put back on the entry that was playing. Callers that move on must set
        // CurrentIndex first, as ContinueAfterEnd and PlayNextEntry do.
        Playlist.Select(Runtime.CurrentIndex);
        Runtime.Channel = 0;
    } else if (IsVideoOpen(CurrentVideo.get())) {
        // The video is stopped, then closed, and its window hidden.
        StopVideo(CurrentVideo.get());
        CloseVideo(CurrentVideo);
        HideVideoWindow();
    }
    Runtime.PlayState = StateStopped;
    ZeroMeters();
    SetTimeLabel(numbers::kPlayTimeLed, kZeroTime);
    gadgets::HSliderSetValue(numbers::kPositionSlider, 0);
    ShowPlayButton(numbers::kPlayButton);
    ShowTogglesStopped();
    // The drag flag is cleared so the next track's tick drives the position slider again.
    Runtime.PositionDragging = 0;
    ResetDisplays();
}

void TogglePauseShowingButtons() {
    // The state before is kept so that only a real change switches the buttons. Nothing changes
    // while stopped.
    const int before = Runtime.PlayState;
    TogglePause();
    if (before == StatePlaying && Runtime.PlayState == StatePaused) {
        ShowPlayButton(numbers::kPausedButton);
    }
    if (before == StatePaused && Runtime.PlayState == StatePlaying) {
        ShowPlayButton(numbers::kPlayingButton);
    }
}

void TogglePause() {
    if (Runtime.PlayState == StatePlaying) {
        if (Runtime.Channel != 0) {
            // Fades to silence while keeping the pan, lets kPauseFadeMs of it be heard, then
            // pauses. The volume stays where the fade left it.
            BASS_ChannelSlideAttributes(Runtime.Channel, kKeepFrequency, 0, kKeepPan, kSlideMs);
            ui::Delay(kPauseFadeMs);
            BASS_ChannelPause(Runtime.Channel);
        } else {
            PauseVideo(CurrentVideo.get());
        }
        Runtime.PlayState = StatePaused;
    } else if (Runtime.PlayState == StatePaused) {
        const int volume = gadgets::LevelGetValue(numbers::kVolumeBar);
        const int balance = gadgets::HSliderGetValue(numbers::kBalanceSlider);
        if (Runtime.Channel != 0) {
            // Resuming slides up from that faded volume to the bar's current values, so changes
            // made while paused take effect.
            BASS_ChannelSlideAttributes(Runtime.Channel, kKeepFrequency, volume, balance,
                                        kSlideMs);
            BASS_ChannelPlay(Runtime.Channel, FALSE);
        } else {
            // The bar's values are pushed again before the video runs, for the same reason.
            SetVideoVolume(CurrentVideo.get(), VideoVolumeLevel(volume));
            SetVideoBalance(CurrentVideo.get(), balance);
            RunVideo(CurrentVideo.get());
        }
        Runtime.PlayState = StatePlaying;
    }
    // A paused player shows the stopped clips on the toggles.
    if (Runtime.PlayState == StatePlaying) {
        ShowTogglesPlaying();
    } else if (Runtime.PlayState == StatePaused) {
        ShowTogglesStopped();
    }
}

// Shuffle plays a random entry. Otherwise the last entry wraps to the first and always plays;
// any other move plays only when something was playing or paused, so while stopped it only
// moves the selection.
void PlayNextEntry() {
    if (Playlist.Count() == 0) return;
    if (Runtime.Shuffle == 1) {
        Runtime.CurrentIndex = PickRandomIndex();
        // Only the cursor moves here; the visible row follows at the end of the method.
        Playlist.Select(Runtime.CurrentIndex);
        PlayCurrentEntry();
    } else if (Playlist.Index() == Playlist.Count() - 1) {
        Playlist.First();
        Runtime.CurrentIndex = 0;
        PlayCurrentEntry();
    } else {
        Playlist.Next();
        Runtime.CurrentIndex = Playlist.Index();
        // While stopped, only the cursor, CurrentIndex and the row move, and nothing starts.
        if (PlayingOrPaused()) PlayCurrentEntry();
    }
    SelectPlaylistRow(Runtime.CurrentIndex);
}

// The mirror image of PlayNextEntry. Without a current entry the cursor stays without one and
// CurrentIndex becomes -1.
void PlayPreviousEntry() {
    if (Playlist.Count() == 0) return;
    if (Runtime.Shuffle == 1) {
        Runtime.CurrentIndex = PickRandomIndex();
        Playlist.Select(Runtime.CurrentIndex);
        PlayCurrentEntry();
    } else if (Playlist.Index() == 0) {
        Playlist.Last();
        Runtime.CurrentIndex = Playlist.Count() - 1;
        PlayCurrentEntry();
    } else {
        Playlist.Previous();
        Runtime.CurrentIndex = Playlist.Index();
        if (PlayingOrPaused()) PlayCurrentEntry();
    }
    SelectPlaylistRow(Runtime.CurrentIndex);
}

int PickRandomIndex() {
    const int count = Playlist.Count();
    if (count <= 0) return -1;
    const int current = Playlist.Index();
    // With one entry no other index exists: drawing until one differs would never end.
    if (count == 1) return 0;
    // Seeded once, on the first call, from the steady clock in milliseconds. Being static, later
    // calls continue the same sequence.
    static std::mt19937 generator(static_cast<std::mt19937::result_type>(
        std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count()));
    std::uniform_int_distribution<int> draw(0, count - 1);
    int index = draw(generator);
    while (index == current) index = draw(generator);
    return index;
}

void SeekToSlider() {
    if (!PlayingOrPaused()) return;
    // The counter rises on every call while playing or paused, before the seek is made.
    ++Seeks;
    const int percent = gadgets::HSliderGetValue(numbers::kPositionSlider);
    if (Runtime.Channel != 0) {
        // The slider's per cent is applied to the channel's full byte length.
        BASS_ChannelSetPosition(Runtime.Channel,
                                AudioSeekBytes(percent, BASS_ChannelGetLength(Runtime.Channel)));
    } else if (IsVideoOpen(CurrentVideo.get())) {
        SeekVideo(CurrentVideo.get(), VideoSeekMs(percent, VideoDurationMs(CurrentVideo.get())));
    }
}

namespace {

// Bytes of one sample frame of the channel: 2 per channel, at most two channels counted.
int32_t FrameBytes(DWORD channel) {
    // `info` starts zeroed. A failed query returns 0, and MsToBytes then skips frame alignment.
    BASS_CHANNELINFO info{};
    if (!BASS_ChannelGetInfo(channel, &info)) return 0;
    // Examples: mono gives 2 bytes and stereo 4; six channels are also counted as 4.
    return static_cast<int32_t>(std::min<DWORD>(info.chans, 2) * 2);
}

// Shows the new place at once, instead of waiting for the next tick.
void ShowAudioPlace(DWORD channel) {
    SetTimeLabel(numbers::kPlayTimeLed, FormatPlayPosition(channel));
    gadgets::HSliderSetValue(
        numbers::kPositionSlider,
        AudioSliderPercent(static_cast<int32_t>(BASS_ChannelGetPosition(channel)),
                           static_cast<int32_t>(BASS_ChannelGetLength(channel))));
}

void ShowVideoPlace(VideoMedia* video, int positionMs) {
    TimeText = FormatVideoTime(positionMs);
    SetTimeLabel(numbers::kPlayTimeLed, TimeText);
    // `current` is 0, so a seek to 0 ms puts the slider at 0 rather than keeping its old value.
    gadgets::HSliderSetValue(numbers::kPositionSlider,
                             VideoSliderPercent(positionMs, VideoDurationMs(video), 0));
}

}  // namespace

void SeekToMs(int64_t ms) {
    if (!PlayingOrPaused()) return;
    // Example: -500 becomes 0, and a target past the track's length becomes the length.
    const int64_t target = std::clamp<int64_t>(ms, 0, PlaybackLengthMs());
    if (Runtime.Channel != 0) {
        const DWORD channel = Runtime.Channel;
        BASS_ChannelSetPosition(
            channel, MsToBytes(target, ChannelBytesPerSecond(channel), FrameBytes(channel)));
        ShowAudioPlace(channel);
    } else if (IsVideoOpen(CurrentVideo.get())) {
        SeekVideo(CurrentVideo.get(), target);
        ShowVideoPlace(CurrentVideo.get(), static_cast<int>(target));
    } else {
        // With nothing open, the method returns here and Seeks is not raised.
        return;
    }
    ++Seeks;
}

int64_t PlaybackPositionMs() {
    if (!PlayingOrPaused()) return 0;
    if (Runtime.Channel != 0) {
        const QWORD position = BASS_ChannelGetPosition(Runtime.Channel);
        // All bits set is the failure value, reported as position 0.
        if (position == ~QWORD{0}) return 0;
        return BytesToMs(position, ChannelBytesPerSecond(Runtime.Channel));
    }
    if (IsVideoOpen(CurrentVideo.get())) return std::max(VideoPositionMs(CurrentVideo.get()), 0);
    return 0;
}

int64_t PlaybackLengthMs() {
    if (!PlayingOrPaused()) return 0;
    if (Runtime.Channel != 0) {
        const QWORD length = BASS_ChannelGetLength(Runtime.Channel);
        if (length == ~QWORD{0}) return 0;
        return BytesToMs(length, ChannelBytesPerSecond(Runtime.Channel));
    }
    if (IsVideoOpen(CurrentVideo.get())) return std::max(VideoDurationMs(CurrentVideo.get()), 0);
    return 0;
}

// A channel comes first, then a video. With neither, the loop polls again after
// kLevelDueUnknownMs.
int PlaybackTick() {
    if (Runtime.Channel != 0) return AudioTick();
    if (IsVideoOpen(CurrentVideo.get())) return VideoTick();
    return kLevelDueUnknownMs;
}

void ApplyVolumeBalance() {
    // Volume and Balance are stored from the gadgets, then pushed.
    Volume = gadgets::LevelGetValue(numbers::kVolumeBar);
    Balance = gadgets::HSliderGetValue(numbers::kBalanceSlider);
    PushVolumeBalance(Volume, Balance);
}

void VolumeUp() {
    // Example: a bar at 95 goes to 100, not 105.
    gadgets::LevelSetValue(
        numbers::kVolumeBar,
        std::min(gadgets::LevelGetValue(numbers::kVolumeBar) + kVolumeStep, kVolumeMax));
    ApplyVolumeBalance();
}

void VolumeDown() {
    gadgets::LevelSetValue(
        numbers::kVolumeBar,
        std::max(gadgets::LevelGetValue(numbers::kVolumeBar) - kVolumeStep, kVolumeMin));
    ApplyVolumeBalance();
}

void ResetBalance() {
    gadgets::HSliderSetValue(numbers::kBalanceSlider, kCentredBalance);
    if (Runtime.Channel != 0) {
        // Only the pan slides, to the centre; the volume is kept.
        BASS_ChannelSlideAttributes(Runtime.Channel, kKeepFrequency, kKeepVolume, kCentredBalance,
                                    kSlideMs);
    } else if (IsVideoOpen(CurrentVideo.get())) {
        SetVideoBalance(CurrentVideo.get(), kCentredBalance);
    }
}

// The channel call is made whatever Channel holds (the library refuses 0); a video's volume is
// not touched.
void ApplyMute() {
    if (Runtime.Muted == 1) {
        // Muting fades the volume to 0 and keeps the pan. Unmuting slides back to the bar's value.
        BASS_ChannelSlideAttributes(Runtime.Channel, kKeepFrequency, 0, kKeepPan, kSlideMs);
        gadgets::HideGadget(numbers::kVolumeBar, true);
    } else {
        BASS_ChannelSlideAttributes(Runtime.Channel, kKeepFrequency,
                                    gadgets::LevelGetValue(numbers::kVolumeBar), kKeepPan,
                                    kSlideMs);
        gadgets::HideGadget(numbers::kVolumeBar, false);
    }
    // The toggle always gets its playing clip. Its flag comes from the volume bar (1 at 0 or
    // below), not from Muted.
    SetToggleClip(numbers::kMuteToggle, gadgets::AnimationTable[numbers::kMuteToggle].PlayingClip,
                  gadgets::LevelGetValue(numbers::kVolumeBar) <= 0 ? 1 : 0);
}

// Only the controller's shared values are reset; whatever plays is not touched.
void ResetControllerState() {
    Level = 0;
    MeterLeft = 0;
    MeterRight = 0;
    TimeText.clear();
    Seeks = 0;
}
