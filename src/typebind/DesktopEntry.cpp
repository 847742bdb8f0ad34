// Writing the player's desktop entry: escaped Exec arguments and the file's text.
#include "typebind/DesktopEntry.h"

#include <cstring>

#include "typebind/PlayableTypes.h"

namespace typebind {
namespace {

// Characters that need a backslash inside a quoted Exec argument.
constexpr char kQuotedEscapes[] = "\"`$\\";

// Backslashes are doubled, and newlines, tabs and carriage returns become \n, \t and \r, so the
// value stays on one line of the file. All other bytes pass unchanged.
std::string EscapeStringValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// Each type is followed by ";", so {"a/b","c/d"} gives "MimeType=a/b;c/d;" and an empty list
// leaves "MimeType=" bare. execProgram goes into Exec as given, so a path must be escaped by the
// caller first.
std::string EntryText(const std::string& execProgram, const std::vector<std::string>& mimeTypes) {
    std::string types;
    for (const std::string& type : mimeTypes) types += type + ";";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=Vesk\n"
           "GenericName=Media Player\n"
           "Comment=Play audio, tracker music and video files\n"
           "Exec=" + execProgram + " %F\n"
           "Icon=" + std::string(kIconName) + "\n"
           "Terminal=false\n"
           "Categories=AudioVideo;Audio;Video;Player;\n"
           "Keywords=Music;Audio;Video;Playlist;Tracker;\n"
           "MimeType=" + types + "\n";
}

}  // namespace

std::string ExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        // strchr also matches the array's terminating zero, so the check keeps a NUL byte out of
        // the escaping branch.
        if (c != '\0' && std::strchr(kQuotedEscapes, c)) {
            quoted += '\\';
            quoted += c;
        } else if (c == '%') {
            quoted += "%%";
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    // The second pass doubles the backslashes added above: a$b becomes "a\$b" and then "a\\$b".
    return EscapeStringValue(quoted);
}

std::string DesktopEntryText(const std::string& playerPath,
                             const std::vector<std::string>& mimeTypes) {
    return EntryText(ExecArgument(playerPath), mimeTypes);
}

std::string InstalledDesktopEntryText() { return EntryText(kPlayerProgram, AllPlayableMimeTypes()); }

}  // namespace typebind
