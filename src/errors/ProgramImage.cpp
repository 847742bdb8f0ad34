// Finding the running program's load address and its build-id note in its loaded segments.
#include "errors/ProgramImage.h"

#include <elf.h>
#include <link.h>

#include <cstring>

namespace errors {
namespace {

// sizeof counts the terminating NUL, so this is four bytes, the same count that a note's n_namesz
// gives for its name.
constexpr char kGnuNoteName[] = "GNU";

// Rounds up to a multiple of alignment, so AlignUp(5, 4) is (5 + 3) / 4 * 4 = 8, and an exact
// multiple stays as it is.
size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// dlpi_addr is the object's load bias, so the note segment is found at that bias plus its
// link-time p_vaddr.
int ReadMainProgram(dl_phdr_info* info, size_t, void* result) {
    auto* image = static_cast<ProgramImage*>(result);
    image->loadBias = static_cast<uintptr_t>(info->dlpi_addr);
    for (size_t i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        const auto* notes = reinterpret_cast<const uint8_t*>(info->dlpi_addr + segment.p_vaddr);
        // The search stops at the first note segment that yields a build-id. If none does, buildId
        // keeps its default.
        if (FindBuildIdNote(notes, segment.p_memsz, segment.p_align, image->buildId)) break;
    }
    return 1;  // the main program comes first
}

}  // namespace

bool FindBuildIdNote(const uint8_t* notes, size_t bytes, size_t alignment, BuildId& buildId) {
    // Notes are padded to 4 bytes, or to 8 in segments aligned so (GNU property notes).
    const size_t padding = alignment == 8 ? 8 : 4;
    size_t at = 0;
    // at never passes bytes, because each step only moves to the end of a note whose name and
    // description both fitted. That keeps this subtraction from wrapping around.
    while (bytes - at >= sizeof(ElfW(Nhdr))) {
        ElfW(Nhdr) note;
        // Copying the header out means the notes need no alignment of their own.
        std::memcpy(&note, notes + at, sizeof note);
        const size_t nameAt = at + sizeof note;
        const size_t nameBytes = AlignUp(note.n_namesz, padding);
        if (nameBytes > bytes - nameAt) return false;
        const size_t descriptionAt = nameAt + nameBytes;
        const size_t descriptionBytes = AlignUp(note.n_descsz, padding);
        if (descriptionBytes > bytes - descriptionAt) return false;
        if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == sizeof kGnuNoteName &&
            std::memcmp(notes + nameAt, kGnuNoteName, sizeof kGnuNoteName) == 0) {
            // An empty or oversized GNU build-id ends the search with false instead of looking at
            // later notes.
            if (note.n_descsz == 0 || note.n_descsz > kMaxBuildIdBytes) return false;
            buildId.size = note.n_descsz;
            std::memcpy(buildId.bytes, notes + descriptionAt, note.n_descsz);
            return true;
        }
        // For example, with padding 4, a note with a 4-byte name and a 20-byte description takes
        // 12 + 4 + 20 = 36 bytes, so the next note starts 36 bytes further on.
        at = descriptionAt + descriptionBytes;
    }
    return false;
}

ProgramImage RunningProgramImage() {
    ProgramImage image;
    dl_iterate_phdr(ReadMainProgram, &image);
    return image;
}

}  // namespace errors
