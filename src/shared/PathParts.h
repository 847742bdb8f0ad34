// Byte-level path and text rules shared by the player and typebind.
// Paths are byte strings and are never re-encoded; both "/" and "\" count as separators when a
// path is taken apart.
//
// Errors: none (pure functions). Threads: any.
#pragma once
#include <string>
#include <string_view>

// The text after the last dot of `path`, provided no "/" or "\" follows that dot (otherwise
// empty); it stops early at a double quote. Not lower-cased.
std::string ExtensionPart(std::string_view path);

// The text after the last "/" or "\"; a leading double quote is skipped and the text stops at
// a following double quote.
std::string FileNamePart(std::string_view path);

// Adds 0x20 to the bytes A..Z and 0xC0..0xDE; every other byte stays.
std::string LowerCaseBytes(std::string_view text);
// Takes 0x20 from the bytes a..z and 0xE0..0xFF; every other byte stays.
std::string UpperCaseBytes(std::string_view text);

// The extension of `path` the way callers test it against the media types: ExtensionPart,
// lower-cased.
std::string MediaExtensionOf(std::string_view path);
