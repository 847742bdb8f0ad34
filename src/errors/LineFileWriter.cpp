// Packing a line table into the line file's bytes, and replacing the file in one step.
#include "errors/LineFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace errors {
namespace {

// Applied with fchmod after writing, because mkstemp creates the file readable and writable by its
// owner only.
constexpr mode_t kLineFileMode = 0644;

struct PackedRow {
    uint64_t address;
    uint32_t place;
};

// Rounds up to a multiple of alignment, e.g. AlignUp(13, 4) = 16 / 4 * 4 = 16.
size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

bool PlaceOf(const LineTable::Row& row, uint32_t& place, std::string& error) {
    if (row.endSequence) {
        place = kEndOfSequence;
        return true;
    }
    if (static_cast<uint32_t>(row.module) >= kMaxModules) {
        error = "more than " + std::to_string(kMaxModules) + " source modules";
        return false;
    }
    if (row.line > kMaxLine) {
        error = "line " + std::to_string(row.line) + " is past the last line the file can hold (" +
                std::to_string(kMaxLine) + ")";
        return false;
    }
    place = EncodePlace(static_cast<uint32_t>(row.module), row.line);
    return true;
}

// Foreign rows are dropped because the file has no foreign marker. At one address only the last
// row survives. A row with the same place as the row kept before it is skipped, e.g. rows at 0x100
// and 0x108 with one place leave only 0x100.
bool PackRows(const LineTable& table, std::vector<PackedRow>& packed, std::string& error) {
    for (const LineTable::Row& row : table.Rows()) {
        if (!row.endSequence && row.module == LineTable::kForeign) continue;
        uint32_t place = 0;
        if (!PlaceOf(row, place, error)) return false;
        // At one address the later row is the one a lookup finds.
        while (!packed.empty() && packed.back().address == row.address) packed.pop_back();
        if (!packed.empty() && packed.back().place == place) continue;
        packed.push_back({row.address, place});
    }
    // The kept rows may all be ends of sequence, so they are scanned. This check must come before
    // the span test, which reads front() and back() and needs at least one row.
    bool anyOwn = false;
    for (const PackedRow& row : packed) anyOwn = anyOwn || row.place != kEndOfSequence;
    if (!anyOwn) {
        error = "no statement of the program's own sources";
        return false;
    }
    // Rows ascend, so this is the whole span; each address is stored as a uint32 offset from the
    // first.
    if (packed.back().address - packed.front().address > UINT32_MAX) {
        error = "the code spans more than 4 GiB";
        return false;
    }
    return true;
}

template <typename T>
void Put(std::vector<uint8_t>& bytes, size_t offset, const T& value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

}  // namespace

bool EncodeLineFile(const LineTable& table, const BuildId& buildId, std::vector<uint8_t>& bytes,
                    std::string& error) {
    std::vector<PackedRow> rows;
    if (!PackRows(table, rows, error)) return false;
    const std::vector<std::string>& modules = table.Modules();

    LineFileHeader header{};
    std::memcpy(header.magic, kLineFileMagic, sizeof header.magic);
    header.version = kLineFileVersion;
    header.byteOrder = kLineFileByteOrder;
    header.buildIdBytes = buildId.size;
    std::memcpy(header.buildId, buildId.bytes, sizeof header.buildId);
    header.rowCount = static_cast<uint32_t>(rows.size());
    // PackRows has ensured rows is non-empty; the first row's address becomes offset 0.
    header.addressBase = rows.front().address;
    header.moduleCount = static_cast<uint32_t>(modules.size());

    size_t namesBytes = 0;
    for (const std::string& name : modules) namesBytes += name.size() + 1;
    const size_t nameOffsetsOffset = sizeof header;
    const size_t namesOffset = nameOffsetsOffset + modules.size() * sizeof(uint32_t);
    // Names have any length, so the uint32 arrays after them are realigned, e.g. 120 + 2 modules *
    // 4 = 128, plus "Main Module" and "game" (12 + 5 bytes) is 145, rounded to 148.
    const size_t addressesOffset = AlignUp(namesOffset + namesBytes, alignof(uint32_t));
    const size_t placesOffset = addressesOffset + rows.size() * sizeof(uint32_t);
    const size_t fileBytes = placesOffset + rows.size() * sizeof(uint32_t);
    if (fileBytes > UINT32_MAX) {
        error = "the line file would be larger than 4 GiB";
        return false;
    }
    header.nameOffsetsOffset = static_cast<uint32_t>(nameOffsetsOffset);
    header.namesOffset = static_cast<uint32_t>(namesOffset);
    header.namesBytes = static_cast<uint32_t>(namesBytes);
    header.addressesOffset = static_cast<uint32_t>(addressesOffset);
    header.placesOffset = static_cast<uint32_t>(placesOffset);

    bytes.assign(fileBytes, 0);
    Put(bytes, 0, header);
    size_t nameAt = 0;
    for (size_t i = 0; i < modules.size(); ++i) {
        Put(bytes, nameOffsetsOffset + i * sizeof(uint32_t), static_cast<uint32_t>(nameAt));
        // The terminating NUL is copied too, so the last byte of the names is a NUL, as the reader
        // requires.
        std::memcpy(bytes.data() + namesOffset + nameAt, modules[i].c_str(), modules[i].size() + 1);
        nameAt += modules[i].size() + 1;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        Put(bytes, addressesOffset + i * sizeof(uint32_t),
            static_cast<uint32_t>(rows[i].address - header.addressBase));
        Put(bytes, placesOffset + i * sizeof(uint32_t), rows[i].place);
    }
    return true;
}

// The temporary lies in the same folder as path, so rename stays within one file system and swaps
// the file in one step.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    // write may store fewer bytes than asked, hence the loop. EINTR is retried; an error or a
    // zero-byte write leaves written short, which fails below.
    while (written < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        written += static_cast<size_t>(count);
    }
    const bool complete = written == bytes.size() && fchmod(fd, kLineFileMode) == 0;
    // Saved before close, which may change errno. The message uses close's errno only when writing
    // and fchmod succeeded.
    const int writeErrno = errno;
    if (close(fd) != 0 || !complete) {
        error = "cannot write " + temporary + ": " + std::strerror(complete ? errno : writeErrno);
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace errors
