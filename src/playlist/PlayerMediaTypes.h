// The player's media type table and the queries on it that the rest of the player calls.
// Built once at start-up, read-only afterwards.
//
// Threads: GUI thread only (the queries move the list's cursor). Errors: none.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/MediaTypes.h"

extern MediaTypeList MediaTypes;

// Start-up: the media type list, emptied and filled with the player's 16 rows.
void CreateMediaTypes();

// The shared queries, on the player's table.
int IsMediaExtension(std::string_view ext);
int MediaExtensionHasKind(std::string_view ext, int32_t kind);
std::string BuildOpenFilter();
