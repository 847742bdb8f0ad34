// Dropped file names from a drop's "text/uri-list" bytes.
// File names on Linux are bytes: the percent-escapes are decoded byte for byte, so a name that
// is not valid UTF-8 arrives as it is on disk instead of passing through a Unicode string.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The local paths of a URI list, in its order: one URI a line (CR LF or LF), "#" lines are
// comments. Only "file:" URIs of this machine ("file:///p", "file://localhost/p", "file:/p")
// count; others and malformed escapes are left out.
std::vector<std::string> LocalPathsOfUriList(std::string_view list);

}  // namespace ui
