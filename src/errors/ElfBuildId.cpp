// Reading an executable file's GNU build-id note with libelf.
#include "errors/ElfBuildId.h"

#include <elfutils/libdwelf.h>
#include <fcntl.h>
#include <libelf.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "errors/FileCloser.h"

namespace errors {
namespace {

// Handing this to std::unique_ptr runs elf_end on every return path once elf_begin has succeeded.
struct ElfDeleter {
    void operator()(Elf* elf) const { elf_end(elf); }
};

}  // namespace

// `elf` is declared after `file`, so elf_end runs before the descriptor is closed, while the
// mapping elf_begin set up still has its file.
bool ReadBuildIdOfFile(const std::string& path, BuildId& buildId, std::string& error) {
    FileCloser file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // libelf requires elf_version to be called before elf_begin; without it elf_begin fails and
    // the file is reported as not ELF.
    elf_version(EV_CURRENT);
    std::unique_ptr<Elf, ElfDeleter> elf(elf_begin(file.fd, ELF_C_READ_MMAP, nullptr));
    if (!elf || elf_kind(elf.get()) != ELF_K_ELF) {
        error = path + " is not an ELF file";
        return false;
    }
    const void* bytes = nullptr;
    const ssize_t size = dwelf_elf_gnu_build_id(elf.get(), &bytes);
    // Zero means the file has no build-id note, and negative means an error; both count as no
    // build-id.
    if (size <= 0 || !bytes) {
        error = path + " has no build-id (link with --build-id)";
        return false;
    }
    // The length is checked before the copy, so at most kMaxBuildIdBytes bytes are written into
    // buildId.bytes.
    if (static_cast<size_t>(size) > kMaxBuildIdBytes) {
        error = path + " has a build-id longer than " + std::to_string(kMaxBuildIdBytes) + " bytes";
        return false;
    }
    // `buildId` is written only here, so a false return leaves it as the caller passed it.
    buildId.size = static_cast<uint32_t>(size);
    std::memcpy(buildId.bytes, bytes, static_cast<size_t>(size));
    return true;
}

}  // namespace errors
