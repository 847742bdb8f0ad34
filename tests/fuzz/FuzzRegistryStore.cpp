// The registry store's reader, on a store file as the settings read it.
// A store written back and read again must be the same store: nothing is lost in a save.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "FuzzFile.h"
#include "platform/registry/StoreFile.h"
#include "platform/registry/StoreFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzFile file(".reg");
    const std::optional<registry::ParsedStore> parsed = registry::ReadStoreFile(file.Write(data, size));
    if (!parsed) std::abort();  // a regular file is always read
    const std::string written = registry::FormatStore(parsed->store);
    const registry::ParsedStore again = registry::ParseStore(written);
    // What could not be placed is written back as it was, so it is just as damaged.
    if (again.damaged != parsed->damaged) std::abort();
    if (registry::FormatStore(again.store) != written) std::abort();
    return 0;
}
