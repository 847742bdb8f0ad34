// The media type rows of the player and of typebind, their queries and the open filter.
#include "shared/MediaTypes.h"

#include <utility>

#include "shared/PathParts.h"

namespace {

// One row of a built-in table; kind holds a MediaKind value and description may be empty.
struct Row {
    const char* extension;
    const char* description;
    int32_t kind;
};

// The player's rows in the order they are inserted at start-up.
constexpr Row kPlayerRows[] = {
    {"wav", "Wav Audio", MediaKindAudio},
    {"mp1", "MP1 Audio", MediaKindAudio},
    {"mp3", "MP3 Audio", MediaKindAudio},
    {"mp2", "MP2 Audio", MediaKindAudio},
    {"ogg", "Vorbis Ogg files", MediaKindAudio},
    {"mo3", "MP3/OGG compressed MOD music", MediaKindAudio},
    {"xm", "Fast Tracker 2 modules", MediaKindAudio},
    {"it", "Impulse Tracker modules", MediaKindAudio},
    {"s3m", "Scream Tracker modules", MediaKindAudio},
    {"mtm", "Multi Tracker modules", MediaKindAudio},
    {"mod", "Pro Tracker modules", MediaKindAudio},
    {"umx", "Unreal\\Unreal Tournament music", MediaKindAudio},
    {"aiff", "", MediaKindAudio},
    {"aif", "", MediaKindAudio},
    {"aifc", "", MediaKindAudio},
    {"avi", "AVI-Audio Video Interleaved", MediaKindVideo},
};

// Further extensions the association tool registers; repeats are registered again each time.
constexpr const char* kAssociationOtherExtensions[] = {
    "3g2", "3gp", "3gp2", "aac", "ac3", "acc", "asf", "asx", "avi", "avi", "bik", "d2v",
    "dat", "dts", "dv", "flc", "fli", "flic", "flv", "ifo", "ivf", "lmsff", "m1a", "m1v",
    "m2a", "m4a", "mid", "mov", "mp2v", "mp4", "mp4", "mp4", "mp4", "mp4", "mp4", "mpa",
    "mpe", "mpeg", "mpg", "mpg", "mpg", "mpg", "mpga", "rec", "rjt", "rmj", "rmp", "rms",
    "rmx", "rsml", "smk", "vob", "wm", "wma", "wmp", "wmv", "wmv", "wmv", "wmv",
};

// The description is used only when it is longer than two characters, so the rows with an empty
// description are labelled by their upper-cased extension: "aiff" with "" gives "AIFF".
std::string LabelOf(const MediaType& type) {
    return type.Description.size() > 2 ? type.Description : UpperCaseBytes(type.Extension);
}

// Removes the trailing "/" or ";" left after the last extension of a group; an empty string is
// left as it is.
void DropLastChar(std::string& text) {
    if (!text.empty()) text.pop_back();
}

// "<title> - ext/ext/...|*.ext;*.ext;...|" for the rows of one kind.
void AppendKindGroup(std::string& filter, const MediaTypeList& list, const char* title,
                     int32_t kind) {
    // Example with rows avi (video) and wav (audio) and kind MediaKindAudio: the title, then
    // "wav/", trimmed to "wav", then "|*.wav;", trimmed, giving "Native formats - wav|*.wav|".
    filter += title;
    for (const MediaType& type : list) {
        if (type.Kind == kind) filter += type.Extension + "/";
    }
    DropLastChar(filter);
    filter += "|";
    for (const MediaType& type : list) {
        if (type.Kind == kind) filter += "*." + type.Extension + ";";
    }
    DropLastChar(filter);
    filter += "|";
}

}  // namespace

// FindSortedPosition's result is not used: the insert depends on the list cursor it leaves behind,
// because list.Insert adds the new record after that cursor and the fields are filled in
// afterwards.
void InsertMediaTypeSorted(MediaTypeList& list, const std::string& extension,
                           const std::string& description, int32_t kind) {
    FindSortedPosition(list, extension, [](const MediaType& t) -> std::string_view {
        return t.Extension;
    });
    MediaType& added = list.Insert();
    added.Description = description;
    added.Extension = extension;
    added.Kind = kind;
}

// Each row goes through the sorted insert, so the list ends up in extension order whatever the
// table order is; rows are added to what the list already holds.
void BuildMediaTypes(MediaTypeList& list) {
    for (const Row& row : kPlayerRows) {
        InsertMediaTypeSorted(list, row.extension, row.description, row.kind);
    }
}

// The AVI row is skipped here because it is video, but "avi" still arrives twice from the other
// table. Each repeat is inserted again, directly after its equal.
void BuildAssociationMediaTypes(MediaTypeList& list) {
    for (const Row& row : kPlayerRows) {
        if (row.kind != MediaKindAudio) continue;
        InsertMediaTypeSorted(list, row.extension, row.description, AssociationKindAudio);
    }
    for (const char* extension : kAssociationOtherExtensions) {
        InsertMediaTypeSorted(list, extension, "", AssociationKindOther);
    }
}

// This is a linear scan that rewinds the list's shared cursor, so a caller's position in the list
// does not survive the call.
int IsMediaExtension(MediaTypeList& list, std::string_view ext) {
    list.Reset();
    while (list.Next()) {
        if (std::as_const(list).Current()->Extension == ext) return 1;
    }
    return 0;
}

// The wanted text is upper-cased once, outside the loop, and each row's extension per row, so
// "MP3" matches "mp3" but only on a row of the given kind.
int MediaExtensionHasKind(MediaTypeList& list, std::string_view ext, int32_t kind) {
    const std::string wanted = UpperCaseBytes(ext);
    list.Reset();
    while (list.Next()) {
        const MediaType& type = *std::as_const(list).Current();
        if (type.Kind == kind && UpperCaseBytes(type.Extension) == wanted) return 1;
    }
    return 0;
}

// For the rows avi (video) and wav (audio) in sorted order, the result is
// "Vesk-layable|*.avi;*.wav|Native formats - wav|*.wav|Other media - avi|*.avi|AVI-Audio Video
// Interleaved (*.avi)|*.avi|Wav Audio (*.wav)|*.wav|All files|*.*".
std::string BuildOpenFilter(const MediaTypeList& list) {
    std::string filter = "Vesk-layable|";
    for (const MediaType& type : list) filter += "*." + type.Extension + ";";
    // With an empty list there is no ";" to drop, so the first pattern stays empty.
    if (!filter.empty() && filter.back() == ';') filter.pop_back();
    filter += "|";
    AppendKindGroup(filter, list, "Native formats - ", MediaKindAudio);
    AppendKindGroup(filter, list, "Other media - ", MediaKindVideo);
    // Each row also gets a pair of its own, labelled through LabelOf, in list order.
    for (const MediaType& type : list) {
        filter += LabelOf(type) + " (*." + type.Extension + ")|*." + type.Extension + "|";
    }
    filter += "All files|*.*";
    return filter;
}
