// The file source's read-ahead: exact bytes for any reads and seeks, short reads on shrinking.
// Every pattern of reads and seeks must still give exactly the file's bytes, and a file that
// shrinks gives short reads, never stale bytes past what was read ahead.
#include <unistd.h>

#include <fstream>
#include <vector>

#include "SoundTestSupport.h"
#include "platform/sound/Source.h"

namespace {

// 200 KiB plus 77 bytes is not a multiple of 65536, so the file's last 65536-byte piece is a short
// one and reads near the end cross into it.
constexpr size_t kFileBytes = 200 * 1024 + 77;

std::vector<char> Pattern() {
    std::vector<char> bytes(kFileBytes);
    // The i / 251 term shifts the 256-byte cycle of i * 7, so offsets 256 apart still differ: byte
    // 0 is 0 but byte 256 is (1792 + 1) & 0xFF = 1. A read from a wrong offset therefore cannot
    // match by chance.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

std::string WriteFile(const ScratchFolder& folder, const std::vector<char>& bytes) {
    const std::string path = folder.Path() + "/pattern.bin";
    // The unnamed ofstream is destroyed at the end of this statement, which flushes and closes it,
    // so the whole file is on disk before the path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

struct Step {
    uint64_t seek;  // where to seek before reading
    size_t bytes;   // how many to ask for
};

struct ReadCase {
    const char* what;
    uint64_t windowOffset;
    // Zero means the window runs to the file's end, as windowEnd works out below.
    uint64_t windowLength;
    std::vector<Step> steps;
};

TEST(SoundSourceTest, ReadsGiveTheFilesBytesWhateverThePattern) {
    const std::vector<char> file = Pattern();
    ScratchFolder folder;
    const std::string path = WriteFile(folder, file);
    const ReadCase cases[] = {
        {"small reads across blocks", 0, 0, {{0, 4}, {4, 400}, {65530, 20}, {65550, 3000}}},
        {"one read larger than a block", 0, 0, {{10, 4}, {14, 150000}}},
        {"backwards into an earlier block", 0, 0, {{150000, 100}, {1000, 100}, {65535, 2}}},
        {"past the end stops at the end", 0, 0, {{kFileBytes - 10, 100}, {kFileBytes, 10}}},
        {"a window inside the file", 1000, 70000, {{0, 10}, {69990, 100}, {30000, 65536}}},
        {"a window to the file's end", 131072, 0, {{0, 65536}, {65536, 5000}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        sound::SourceError error{};
        auto source = sound::OpenFileSource(path, c.windowOffset, c.windowLength, error);
        ASSERT_TRUE(source);
        // windowEnd is in file coordinates. For example, the window at 1000 with length 70000 ends
        // at 71000.
        const uint64_t windowEnd =
            c.windowLength == 0 ? kFileBytes : c.windowOffset + c.windowLength;
        // Size is the window's length, not the file's. For the window at 131072 to the end, that
        // is kFileBytes - 131072.
        EXPECT_EQ(source->Size(), windowEnd - c.windowOffset);
        for (const Step& step : c.steps) {
            ASSERT_TRUE(source->SeekTo(step.seek));
            std::vector<char> got(step.bytes);
            const size_t n = source->Read(got.data(), got.size());
            // Seeks are relative to the window, so the file offset adds the window's start. For
            // example, seek 69990 in the window at 1000 reads from file byte 70990.
            const uint64_t from = c.windowOffset + step.seek;
            // The expected count is what was asked for, cut at the window's end. From 70990 with
            // windowEnd 71000, asking 100 gives 10, and a seek to exactly kFileBytes gives 0.
            const size_t expected = static_cast<size_t>(std::min<uint64_t>(step.bytes, windowEnd - from));
            ASSERT_EQ(n, expected) << "at " << step.seek;
            EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<long>(n),
                                   file.begin() + static_cast<long>(from)))
                << "at " << step.seek;
            // Tell is window-relative and moves by the bytes actually returned, not by the bytes
            // asked for.
            EXPECT_EQ(source->Tell(), step.seek + n);
        }
    }
}

TEST(SoundSourceTest, AFileThatShrinksGivesShortReads) {
    const std::vector<char> file = Pattern();
    ScratchFolder folder;
    const std::string path = WriteFile(folder, file);
    sound::SourceError error{};
    auto source = sound::OpenFileSource(path, 0, 0, error);
    ASSERT_TRUE(source);
    char head[16] = {};
    // This read comes before the truncate, so whatever is read ahead for the head was taken from
    // the full file.
    ASSERT_EQ(source->Read(head, sizeof head), sizeof head);
    // The file is cut to 1000 bytes while the source stays open on it.
    ASSERT_EQ(::truncate(path.c_str(), 1000), 0);
    // Beyond the block already read, the file's new end holds.
    ASSERT_TRUE(source->SeekTo(100000));
    char tail[64] = {};
    // 100000 is past the new end and far past the head's read, so nothing may come back from the
    // file's old contents.
    EXPECT_EQ(source->Read(tail, sizeof tail), 0u);
    ASSERT_TRUE(source->SeekTo(70000));
    // 70000 is also past the 1000-byte end and beyond the first 65536 bytes, so it too must give
    // 0.
    EXPECT_EQ(source->Read(tail, sizeof tail), 0u);
}

}  // namespace
