// One store file on disk: read it, and change it under a lock so that writers take turns.
// The lock serves writers in several processes. A file with damaged lines keeps its good
// entries, and its damaged lines where they were; before such a file is first replaced, its
// bytes are kept beside it as "<store>.damaged" (the newest one).
//
// Errors: results say whether it worked; nothing throws. Threads: any; the lock is per process
// and per file (flock), so writers of one file wait for each other.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "StoreFormat.h"

namespace registry {

// The parsed store: empty when there is no file; nullopt when a file is there but cannot be read.
std::optional<ParsedStore> ReadStoreFile(const std::string& path);

// Changes the store at `path` (in the existing or newly made `folder`): `change` edits the
// parsed store and answers whether it changed anything; only then is the file replaced.
// Temporary files that an interrupted writer left are removed first. False when the file
// cannot be read, or the store (or the copy of a damaged one) cannot be written.
bool UpdateStoreFile(const std::string& folder, const std::string& path,
                     const std::function<bool(Store&)>& change);

}  // namespace registry
