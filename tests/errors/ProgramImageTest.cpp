// The running program's build-id, read from its loaded notes, and malformed note lists.
// The build-id is the one its file carries, and note lists that are cut short or malformed
// give none rather than reads past their end.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "errors/ElfBuildId.h"
#include "errors/ProgramImage.h"

namespace {

using namespace errors;

// readlink does not add a terminating null, so the returned length bounds the string. A failed
// readlink gives an empty path.
std::string OwnExecutable() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, length > 0 ? static_cast<size_t>(length) : 0);
}

// Reads the build-id of the loaded program image and checks it is non-empty and equal, byte for
// byte, to the one read from the executable file on disk.
TEST(RunningProgramImage, BuildIdIsTheExecutableFilesOne) {
    const ProgramImage image = RunningProgramImage();
    BuildId fromFile;
    std::string error;
    ASSERT_TRUE(ReadBuildIdOfFile(OwnExecutable(), fromFile, error)) << error;
    ASSERT_GT(image.buildId.size, 0u);
    ASSERT_EQ(image.buildId.size, fromFile.size);
    EXPECT_EQ(std::memcmp(image.buildId.bytes, fromFile.bytes, fromFile.size), 0);
}

// One ELF note: header, name and description, each padded to `padding`.
std::vector<uint8_t> Note(uint32_t type, const std::string& name, const std::vector<uint8_t>& description,
                          size_t padding = 4) {
    // Elf64_Nhdr is three 32-bit words, 12 bytes. n_namesz counts the name's terminating null.
    Elf64_Nhdr header{};
    header.n_namesz = static_cast<uint32_t>(name.size() + 1);
    header.n_descsz = static_cast<uint32_t>(description.size());
    header.n_type = type;
    // Sizes are rounded up to a multiple of padding. For example, "GNU" plus its null is 4 bytes
    // and stays 4 at padding 4 but becomes 8 at padding 8, and the 7-byte kId becomes 8 at padding
    // 4.
    const size_t nameBytes = (name.size() + 1 + padding - 1) / padding * padding;
    const size_t descriptionBytes = (description.size() + padding - 1) / padding * padding;
    std::vector<uint8_t> bytes(sizeof header + nameBytes + descriptionBytes, 0);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, name.c_str(), name.size() + 1);
    if (!description.empty()) {
        std::memcpy(bytes.data() + sizeof header + nameBytes, description.data(), description.size());
    }
    return bytes;
}

std::vector<uint8_t> Joined(std::vector<uint8_t> first, const std::vector<uint8_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Overwrites one 32-bit header word, found by its offsetof, to make a note whose sizes disagree
// with its bytes.
std::vector<uint8_t> WithHeaderField(std::vector<uint8_t> note, size_t offset, uint32_t value) {
    std::memcpy(note.data() + offset, &value, sizeof value);
    return note;
}

const std::vector<uint8_t> kId = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03};  // odd length: padded
// Header 12, name 4, description padded to 8 make this note 24 bytes long.
const std::vector<uint8_t> kIdNote = Note(NT_GNU_BUILD_ID, "GNU", kId);

struct NoteCase {
    const char* name;
    std::vector<uint8_t> notes;
    size_t alignment;
    bool found;
};

void PrintTo(const NoteCase& value, std::ostream* out) { *out << value.name; }

class BuildIdNote : public testing::TestWithParam<NoteCase> {};

// A miss must leave id with size 0. A hit must give back exactly kId, checked for both size and
// bytes.
TEST_P(BuildIdNote, FoundOnlyInWellFormedNotes) {
    const NoteCase& note = GetParam();
    BuildId id;
    // note.alignment is the note segment's alignment, which sets how the finder pads the name and
    // description.
    ASSERT_EQ(FindBuildIdNote(note.notes.data(), note.notes.size(), note.alignment, id), note.found);
    if (!note.found) {
        EXPECT_EQ(id.size, 0u);
        return;
    }
    ASSERT_EQ(id.size, kId.size());
    EXPECT_EQ(std::vector<uint8_t>(id.bytes, id.bytes + id.size), kId);
}

// Seen against kIdNote's 24 bytes, "HeaderCutShort" keeps 10 of the 12 header bytes.
// "DescriptionCutShort" keeps 20 where 23 are needed. The huge sizes reach far past the list's
// end. "OtherOwner" differs only in the owner name's bytes, and the last case is one byte over
// kMaxBuildIdBytes.
INSTANTIATE_TEST_SUITE_P(
    Notes, BuildIdNote,
    testing::Values(
        NoteCase{"Alone", kIdNote, 4, true},
        NoteCase{"AfterAnotherNote", Joined(Note(NT_GNU_ABI_TAG, "GNU", {0, 0, 0, 0, 3, 0, 0, 0}), kIdNote),
                 4, true},
        NoteCase{"AfterAPropertyNoteInAnEightByteSegment",
                 Joined(Note(NT_GNU_PROPERTY_TYPE_0, "GNU", std::vector<uint8_t>(12, 1), 8),
                        Note(NT_GNU_BUILD_ID, "GNU", kId, 8)),
                 8, true},
        NoteCase{"OtherOwner", Note(NT_GNU_BUILD_ID, "GNX", kId), 4, false},
        NoteCase{"OtherType", Note(NT_GNU_ABI_TAG, "GNU", kId), 4, false},
        NoteCase{"Empty", {}, 4, false},
        NoteCase{"HeaderCutShort", std::vector<uint8_t>(kIdNote.begin(), kIdNote.begin() + 10), 4, false},
        NoteCase{"DescriptionCutShort", std::vector<uint8_t>(kIdNote.begin(), kIdNote.end() - 4), 4, false},
        NoteCase{"HugeName", WithHeaderField(kIdNote, offsetof(Elf64_Nhdr, n_namesz), 0xFFFFFFF0u), 4, false},
        NoteCase{"HugeDescription", WithHeaderField(kIdNote, offsetof(Elf64_Nhdr, n_descsz), 0xFFFFFFF0u), 4,
                 false},
        NoteCase{"NoDescription", Note(NT_GNU_BUILD_ID, "GNU", {}), 4, false},
        NoteCase{"DescriptionLongerThanAnyBuildId",
                 Note(NT_GNU_BUILD_ID, "GNU", std::vector<uint8_t>(kMaxBuildIdBytes + 1, 7)), 4, false}),
    [](const testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

}  // namespace
