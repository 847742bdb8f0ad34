// Folders of another user, for tests of the checks that keep the player out of them.
// Only root can hand a folder to another user; a normal user gets stand-ins the system
// already has, or is told that none is there.
#pragma once
#include <optional>
#include <string>

namespace testsupport {

// The unprivileged user (nobody) that root gives folders to.
inline constexpr unsigned kOtherUserId = 65534;

// True when this process may give folders to other users (it runs as root).
bool CanGiveFoldersAway();
// Makes `folder` (mode 0700) and gives it to kOtherUserId. False when that cannot be done.
bool MakeFolderOfAnotherUser(const std::string& folder);
// A folder that another user owns and nobody else may enter, already on this system (such as
// /root); nullopt when there is none.
std::optional<std::string> ClosedFolderOfAnotherUser();

}  // namespace testsupport
