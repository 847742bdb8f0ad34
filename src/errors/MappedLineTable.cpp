// Mapping the line file, checking it against the program, and looking up places in it.
#include "errors/MappedLineTable.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "errors/FileCloser.h"

namespace errors {
namespace {

// An array of `count` uint32 at `offset` lies wholly inside a file of `fileBytes`.
bool ArrayFits(uint32_t offset, uint64_t count, uint64_t fileBytes) {
    // Divides the remaining bytes instead of multiplying count by 4, so a huge count cannot
    // overflow. e.g. 200-byte file, offset 120: at most 20 entries.
    return offset % alignof(uint32_t) == 0 && offset <= fileBytes &&
           count <= (fileBytes - offset) / sizeof(uint32_t);
}

// A zero-size build-id never matches, so a program without a build-id never uses a line file.
bool SameBuild(const LineFileHeader& header, const BuildId& buildId) {
    return buildId.size > 0 && header.buildIdBytes == buildId.size &&
           std::memcmp(header.buildId, buildId.bytes, buildId.size) == 0;
}

bool LayoutFits(const LineFileHeader& header, uint64_t fileBytes) {
    // At least one module is required, so index 0 exists for ModuleName; more than kMaxModules
    // could not be encoded in a place.
    if (header.moduleCount == 0 || header.moduleCount > kMaxModules) return false;
    if (!ArrayFits(header.addressesOffset, header.rowCount, fileBytes) ||
        !ArrayFits(header.placesOffset, header.rowCount, fileBytes) ||
        !ArrayFits(header.nameOffsetsOffset, header.moduleCount, fileBytes)) {
        return false;
    }
    // namesBytes > 0 keeps the caller's check of the last name byte inside the names.
    return header.namesBytes > 0 && header.namesOffset <= fileBytes &&
           header.namesBytes <= fileBytes - header.namesOffset;
}

}  // namespace

MappedLineTable MappedLineTable::Open(const char* path, const BuildId& buildId,
                                      uintptr_t loadBias) {
    MappedLineTable table;
    // Missing until the file opens as a regular file, then Damaged for any later failure unless it
    // is found Stale or Mapped.
    table.state_ = LineFileState::Missing;
    FileCloser file{open(path, O_RDONLY | O_CLOEXEC)};
    struct stat status {};
    if (file.fd < 0 || fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) return table;
    table.state_ = LineFileState::Damaged;
    const auto fileBytes = static_cast<uint64_t>(status.st_size);
    if (fileBytes < sizeof(LineFileHeader)) return table;
    // The mapping stays valid after FileCloser closes the descriptor on return.
    void* mapping = mmap(nullptr, fileBytes, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (mapping == MAP_FAILED) return table;
    table.mapping_ = mapping;
    table.mappingBytes_ = fileBytes;

    const auto* bytes = static_cast<const uint8_t*>(mapping);
    LineFileHeader header;
    std::memcpy(&header, bytes, sizeof header);
    // A file written on the other byte order reads kLineFileByteOrder differently, so it is
    // treated as Damaged.
    if (std::memcmp(header.magic, kLineFileMagic, sizeof header.magic) != 0 ||
        header.byteOrder != kLineFileByteOrder || header.version != kLineFileVersion ||
        header.buildIdBytes > kMaxBuildIdBytes) {
        table.Release();
        return table;
    }
    // A well-formed file of another link is Stale, not Damaged; either way it is unmapped.
    if (!SameBuild(header, buildId)) {
        table.Release();
        table.state_ = LineFileState::Stale;
        return table;
    }
    // Every name ends inside the file once the last byte of the names is a NUL.
    if (!LayoutFits(header, fileBytes) || bytes[header.namesOffset + header.namesBytes - 1] != 0) {
        table.Release();
        return table;
    }
    table.state_ = LineFileState::Mapped;
    // From here Lookup and ModuleName read straight from the mapping until Release.
    table.loadBias_ = loadBias;
    table.addressBase_ = header.addressBase;
    table.addresses_ = reinterpret_cast<const uint32_t*>(bytes + header.addressesOffset);
    table.places_ = reinterpret_cast<const uint32_t*>(bytes + header.placesOffset);
    table.rowCount_ = header.rowCount;
    table.nameOffsets_ = reinterpret_cast<const uint32_t*>(bytes + header.nameOffsetsOffset);
    table.moduleCount_ = header.moduleCount;
    table.names_ = reinterpret_cast<const char*>(bytes + header.namesOffset);
    table.namesBytes_ = header.namesBytes;
    return table;
}

MappedLineTable::~MappedLineTable() { Release(); }

MappedLineTable::MappedLineTable(MappedLineTable&& other) noexcept { *this = std::move(other); }

// Unmaps this object's own mapping first. The source is left Unopened with no mapping, so its
// destructor unmaps nothing.
MappedLineTable& MappedLineTable::operator=(MappedLineTable&& other) noexcept {
    if (this == &other) return *this;
    Release();
    state_ = std::exchange(other.state_, LineFileState::Unopened);
    mapping_ = std::exchange(other.mapping_, nullptr);
    mappingBytes_ = std::exchange(other.mappingBytes_, 0);
    loadBias_ = other.loadBias_;
    addressBase_ = other.addressBase_;
    addresses_ = std::exchange(other.addresses_, nullptr);
    places_ = std::exchange(other.places_, nullptr);
    rowCount_ = std::exchange(other.rowCount_, 0);
    nameOffsets_ = std::exchange(other.nameOffsets_, nullptr);
    moduleCount_ = std::exchange(other.moduleCount_, 0);
    names_ = std::exchange(other.names_, nullptr);
    namesBytes_ = std::exchange(other.namesBytes_, 0);
    return *this;
}

void MappedLineTable::Release() {
    if (mapping_) munmap(mapping_, mappingBytes_);
    mapping_ = nullptr;
    mappingBytes_ = 0;
    addresses_ = places_ = nameOffsets_ = nullptr;
    names_ = nullptr;
    rowCount_ = moduleCount_ = namesBytes_ = 0;
}

bool MappedLineTable::Lookup(uintptr_t address, SourcePosition& position) const {
    // The file holds link-time addresses, so loadBias_ is subtracted. Addresses below the bias or
    // below addressBase_ come before every row.
    if (rowCount_ == 0 || address < loadBias_) return false;
    const uint64_t linkAddress = address - loadBias_;
    if (linkAddress < addressBase_) return false;
    const uint64_t offset = linkAddress - addressBase_;
    const uint32_t* end = addresses_ + rowCount_;
    // Past the last row's offset range: the last row decides, as for any later address.
    const uint32_t* after =
        offset > UINT32_MAX ? end : std::upper_bound(addresses_, end, static_cast<uint32_t>(offset));
    if (after == addresses_) return false;
    const uint32_t place = places_[after - addresses_ - 1];
    if (place == kEndOfSequence) return false;
    const uint32_t module = place >> kLineBits;
    // Open does not check each place, so a module index past the table is rejected here.
    if (module >= moduleCount_) return false;
    position.module = static_cast<int32_t>(module);
    position.line = static_cast<int32_t>(place & kMaxLine);
    return true;
}

const char* MappedLineTable::ModuleName(int32_t module) const {
    if (module < 0 || static_cast<uint32_t>(module) >= moduleCount_) return nullptr;
    const uint32_t offset = nameOffsets_[module];
    // Open checked that the last name byte is a NUL, so any offset inside the names yields a
    // terminated string.
    return offset < namesBytes_ ? names_ + offset : nullptr;
}

}  // namespace errors
