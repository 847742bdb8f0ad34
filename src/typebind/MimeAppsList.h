// The user's choice of applications per MIME type, kept in "mimeapps.list".
// An INI-style file with the groups [Default Applications], [Added Associations] and
// [Removed Associations], lines "type=a.desktop;b.desktop;".
//
// Errors: none (pure text functions). Threads: any.
#pragma once
#include <string>
#include <vector>

namespace typebind {

inline constexpr char kDefaultApplicationsGroup[] = "Default Applications";
inline constexpr char kAddedAssociationsGroup[] = "Added Associations";

// Puts `desktopId` first in the list of every type in `mimeTypes`, in both the
// [Default Applications] and the [Added Associations] group, creating lines and groups where
// missing. The applications already listed stay, behind it; every other line is kept as it
// stands.
std::string PreferApplication(const std::string& mimeAppsText, const std::string& desktopId,
                              const std::vector<std::string>& mimeTypes);

// The applications listed for `mimeType` in `group` (first matching line), in order.
std::vector<std::string> ApplicationsFor(const std::string& mimeAppsText, const std::string& group,
                                         const std::string& mimeType);

}  // namespace typebind
