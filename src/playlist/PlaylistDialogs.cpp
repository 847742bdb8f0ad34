// Saving and opening playlist files through the requesters, and telling a save's outcome.
#include "playlist/PlaylistDialogs.h"

#include "core/GadgetNumbers.h"
#include "core/MainDisplays.h"
#include "core/RuntimeVars.h"
#include "gadgets/textstrips.h"
#include "platform/ui/FileRequesters.h"
#include "platform/ui/MessageBox.h"
#include "playback/PlaybackSubs.h"
#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"
#include "playlist/RequesterFolders.h"
#include "playlist/Threads.h"
#include "playlist/_pls.h"

namespace {

constexpr char kSaveTitle[] = "Save Playlist";
constexpr char kSaveFilter[] = "PlayList (*.pls)";
constexpr char kLoadTitle[] = "Load Playlist";
constexpr char kLoadFilter[] =
    "PLS playlists (*.pls)|*.pls|M3U playlists (*.m3u)|*.m3u|All playlists|*.pls;*.m3u";
constexpr char kClearQuestion[] = "Do you really want to clear playlist?";
constexpr char kLoadingPlaylist[] = "Loading playlist...";

// Set by SaveTo and read by ReportFinishedPlaylistSave; ResetPlaylistDialogs empties it.
struct SaveState {
    // The file a running save writes, for telling its outcome.
    std::string target;
};
SaveState save;

// Splits at the last slash or backslash, so "C:\Music\a.pls" gives "a.pls". A path with neither
// comes back whole, and a trailing separator gives "".
std::string FileNamePart(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension as typed: "LIST.M3U" gives "M3U".
std::string ExtensionPart(const std::string& path) {
    // Taken from the file name alone, so a dot in a folder name is never read as the extension; a
    // name without a dot gives "".
    const std::string name = FileNamePart(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The product name with ".pls", offered in both the save and the load requester.
std::string DefaultPlaylistName() { return Runtime.ProductName + ".pls"; }

std::string ReplaceQuestion(const std::string& file) {
    return "File \"" + FileNamePart(file) + "\" already exist.\r\nReplace this file?";
}

// The target is recorded before the save starts, so the later report names this file.
void SaveTo(const std::string& file) {
    save.target = file;
    StartPlaylistSave(file);
}

void SaveChosenFile(const std::string& file) {
    // An empty name means the requester closed without a choice, and nothing is remembered or
    // saved.
    if (file.empty()) return;
    RememberRequesterFolder(PlayerRequester::SavePlaylist, file);
    // A missing file is saved at once. Otherwise the question does not block, and its callback
    // saves only on Yes; `file` is captured by copy because the callback runs after this function
    // has returned.
    if (FileExists(file) == 0) {
        SaveTo(file);
        return;
    }
    ui::QuestionRequester(Runtime.ProductName, ReplaceQuestion(file), [file](int answer) {
        if (answer == ui::AnswerYes) SaveTo(file);
    });
}

using PlaylistReader = void (*)(const std::string&);

// The comparison is byte for byte. Any other extension, or none, gives nullptr, and
// OpenPlaylistDialog then stops.
PlaylistReader ReaderFor(const std::string& file) {
    const std::string extension = ExtensionPart(file);
    if (extension == "m3u") return ReadM3uPlaylist;
    if (extension == "pls") return ReadPlsPlaylist;
    return nullptr;
}

// Playback is stopped before the rows and entries go, and the title strip then shows that no track
// is loaded.
void ClearForLoading() {
    StopPlayback();
    PlaylistRows().ClearRows();
    Playlist.Clear();
    ShowNoTrackLoaded();
}

}  // namespace

std::string NothingToPlayText(const std::string& file) {
    return "Playlist \"" + FileNamePart(file) +
           "\" holds no local file to play!\nInternet addresses (URLs) are not played.";
}

// Abandoned saves tell nothing. Failed saves give the reason, or "unknown error" when it is empty.
// Written saves speak only of skipped paths; two skipped give "without 2 entries".
std::string SaveOutcomeText(const std::string& file, const PlsSaveResult& result) {
    const std::string name = "\"" + FileNamePart(file) + "\"";
    switch (result.outcome) {
        case PlsSaveResult::Outcome::Abandoned: return {};
        case PlsSaveResult::Outcome::Failed:
            return "The playlist could not be saved to " + name + ": " +
                   (result.reason.empty() ? std::string("unknown error") : result.reason) + ".";
        case PlsSaveResult::Outcome::Written: break;
    }
    const size_t skipped = result.skippedPaths.size();
    if (skipped == 0) return {};
    return "The playlist was saved to " + name + " without " + std::to_string(skipped) +
           (skipped == 1 ? " entry" : " entries") +
           ": a playlist line cannot hold a path with a line break.";
}

// An earlier save still waiting is abandoned first. The requester returns at once, and
// SaveChosenFile receives the choice.
void StartPlaylistSaveThread() {
    AbandonPlaylistSave();
    ui::FileRequest request;
    request.title = kSaveTitle;
    request.folder = RequesterFolder(PlayerRequester::SavePlaylist);
    request.fileName = DefaultPlaylistName();
    request.filters = {kSaveFilter};
    ui::SaveFileRequester(request, SaveChosenFile);
}

void ReportFinishedPlaylistSave() {
    const std::optional<PlsSaveResult> finished = TakeFinishedPlaylistSave();
    // Nothing is shown when no finished save is taken, or when its outcome has nothing to tell.
    if (!finished) return;
    const std::string text = SaveOutcomeText(save.target, *finished);
    if (!text.empty()) ShowAppError(text);
}

void OpenPlaylistDialog() {
    ui::FileRequest request;
    request.title = kLoadTitle;
    request.folder = RequesterFolder(PlayerRequester::LoadPlaylist);
    request.fileName = DefaultPlaylistName();
    request.filters = DialogFiltersOf(kLoadFilter);
    request.selectedFilter = 0;
    const std::string file = ui::OpenFileRequester(request);
    // The folder is remembered before the extension is checked.
    RememberRequesterFolder(PlayerRequester::LoadPlaylist, file);
    const PlaylistReader reader = ReaderFor(file);
    // A cancelled request or an unknown extension leaves the playlist and playback as they were.
    if (!reader) return;
    const int answer = ui::MessageRequester(Runtime.ProductName, kClearQuestion,
                                            ui::BoxIcon::Question, ui::BoxButtons::YesNo);
    if (answer == ui::AnswerYes) ClearForLoading();
    gadgets::TextStripSetText(numbers::kTitleStrip, kLoadingPlaylist);
    // Stopped again, because playback keeps running when the user answers No.
    StopPlayback();
    reader(file);
    // The rows are emptied and filled anew from every entry the reader added.
    PlaylistRows().ClearRows();
    FillPlaylistRows();
    // Playback starts from the first entry, whose index is 0.
    Playlist.First();
    Runtime.CurrentIndex = 0;
    PlayCurrentEntry();
    if (Runtime.PlayState == StatePlaying) return;
    // Nothing plays: the title must not promise a load that is over.
    ShowNoTrackLoaded();
    // The message appears only when the reader left no entry at all.
    if (Playlist.Count() == 0) ShowAppError(NothingToPlayText(file));
}

void ResetPlaylistDialogs() { save = {}; }
