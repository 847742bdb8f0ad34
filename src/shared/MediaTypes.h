// The media type table: which file extensions a program accepts and how each is played.
// Lists are kept in ascending order of Extension compared without regard to ASCII case.
//
// Errors: none; queries answer 1 or 0. Threads: a list belongs to one thread (see
// LinkedListSort.h); the queries move its cursor.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/LinkedListSort.h"

enum MediaKind : int32_t {
    MediaKindAudio = 0,
    MediaKindVideo = 1,
    // Kinds of the association tool's table, which only reads Extension.
    AssociationKindAudio = 3,
    AssociationKindOther = 4,
};

struct MediaType {
    std::string Description;  // label in the open-file dialog; may be empty
    std::string Extension;    // without the dot, lower case
    int32_t Kind = MediaKindAudio;
};

using MediaTypeList = CursorList<MediaType>;

// FindSortedPosition(extension), then a new record after the cursor. An extension equal to an
// existing one goes directly after it.
void InsertMediaTypeSorted(MediaTypeList& list, const std::string& extension,
                           const std::string& description, int32_t kind);

// The player's 16 rows (audio and video).
void BuildMediaTypes(MediaTypeList& list);
// The association tool's 74 rows: the player's 15 audio rows with kind 3 and 59 more with
// kind 4 (some extensions repeat).
void BuildAssociationMediaTypes(MediaTypeList& list);

// 1 when a row's Extension equals `ext` exactly (case-sensitive). Callers lower-case first.
int IsMediaExtension(MediaTypeList& list, std::string_view ext);
// 1 when a row's Extension equals `ext` once both are upper-cased and that row has `kind`.
int MediaExtensionHasKind(MediaTypeList& list, std::string_view ext, int32_t kind);

// Filter text of the open-file dialog: label/pattern pairs separated by "|".
std::string BuildOpenFilter(const MediaTypeList& list);
