// The sound tests' helpers: fixture paths, scratch folders, waiting, and the library set up.
#include "SoundTestSupport.h"

#include <stdlib.h>

#include <filesystem>
#include <thread>

std::string AudioFixture(const std::string& name) {
    return std::string(VESK_FIXTURES_DIR) + "/audio/" + name;
}

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer and
    // is then the folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "vesk-sound-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::Copy(const std::string& fixture, const std::string& name) const {
    const std::string target = path_ + "/" + name;
    // With default options copy_file throws if the target already exists, so each name can be
    // copied only once per folder.
    std::filesystem::copy_file(AudioFixture(fixture), target);
    return target;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last check after the limit lets a condition that became true during the final sleep
    // count, and with a zero limit it is the only check.
    return done();
}

void SoundTest::SetUp() {
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
}

void SoundTest::TearDown() { BASS_Free(); }
