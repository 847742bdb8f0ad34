// The command line: media files to add and play. There are no switches.
#pragma once
#include <string>
#include <vector>

// The parameters after the program's own name, one per argument: the shell (or the desktop,
// through the entry's %F) has already split them, quotes and blanks included.
std::vector<std::string> ProgramParameters(int argc, char** argv);

// Adds every parameter as a file, shows the playlist window and plays the first entry.
void ProcessProgramParameters(const std::vector<std::string>& parameters);
