// The desktop entry that makes the player known to the desktop as a media application.
// The file is "vesk.desktop", in freedesktop.org's Desktop Entry format.
//
// Errors: none (pure text functions). Threads: any.
#pragma once
#include <string>
#include <vector>

namespace typebind {

inline constexpr char kDesktopFileName[] = "vesk.desktop";
inline constexpr char kIconName[] = "vesk";
// The player as an installed tree puts it on PATH.
inline constexpr char kPlayerProgram[] = "vesk";

// One argument of an Exec line: quoted, with the characters the format reserves escaped, then
// escaped again as a string value (backslashes doubled, line breaks as \n).
std::string ExecArgument(const std::string& argument);

// The whole file: the player started with the chosen files (%F), for `mimeTypes`.
std::string DesktopEntryText(const std::string& playerPath,
                             const std::vector<std::string>& mimeTypes);

// The entry an installed tree carries: the player found on PATH, for every type it plays.
std::string InstalledDesktopEntryText();

}  // namespace typebind
