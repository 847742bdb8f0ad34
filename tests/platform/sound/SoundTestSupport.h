// Helpers of the sound tests: fixture paths, scratch folders, waiting, the library set up.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/sound/Bass.h"

// Path of a file made by tests/fixtures/audio/make-fixtures.sh.
std::string AudioFixture(const std::string& name);

// A fresh private folder for files a test makes; removed with its contents at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string Copy(const std::string& fixture, const std::string& name) const;

private:
    std::string path_;
};

// Polls `done` every 5 ms until it holds or `limit` passes; true when it held.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

// The library initialised on the default output (SDL's dummy driver under ctest).
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

constexpr QWORD kNoAnswer = ~QWORD{0};
