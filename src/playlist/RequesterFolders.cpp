// The folders the player's file requesters were last used in.
#include "playlist/RequesterFolders.h"

#include <array>
#include <cstddef>

namespace {

constexpr size_t kRequesterCount = 3;

std::array<std::string, kRequesterCount> lastFolders;

std::string& Slot(PlayerRequester requester) {
    return lastFolders[static_cast<size_t>(requester)];
}

}  // namespace

std::string RequesterFolder(PlayerRequester requester) { return Slot(requester); }

void RememberRequesterFolder(PlayerRequester requester, const std::string& chosenFile) {
    const size_t slash = chosenFile.rfind('/');
    if (slash == std::string::npos) return;
    // A file at the root keeps its folder "/".
    Slot(requester) = chosenFile.substr(0, slash == 0 ? 1 : slash);
}

void ResetRequesterFolders() { lastFolders.fill({}); }
