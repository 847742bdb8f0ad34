// The choice of picture transfer to the X server: over the connection unless the user chose.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

#include "platform/ui/ImageTransfer.h"

namespace {

// The variable the transfer object sets while it is held; every test reads it back with getenv.
constexpr char kVariable[] = "QT_XCB_NO_MITSHM";

class ImageTransferTest : public ::testing::Test {
protected:
    // Unset after each test, so a value left by one case (the last is "yes") cannot reach the next
    // test.
    void TearDown() override { unsetenv(kVariable); }
};

TEST_F(ImageTransferTest, SharedMemoryIsOffWhileHeldAndTheEnvironmentComesBackAfter) {
    // Unset first, so any value seen while the object is held was put there by it.
    unsetenv(kVariable);
    {
        const ui::PicturesOverConnection transfer;
        ASSERT_NE(std::getenv(kVariable), nullptr);
        EXPECT_STREQ(std::getenv(kVariable), "1");
    }
    EXPECT_EQ(std::getenv(kVariable), nullptr);
}

TEST_F(ImageTransferTest, AValueTheUserGaveStands) {
    // Even "0" and the empty string count as the user's choice: a value that is present is left as
    // it is while the object is held and after it goes.
    for (const std::string value : {"0", "", "yes"}) {
        setenv(kVariable, value.c_str(), 1);
        {
            const ui::PicturesOverConnection transfer;
            ASSERT_NE(std::getenv(kVariable), nullptr);
            EXPECT_EQ(std::getenv(kVariable), value);
        }
        ASSERT_NE(std::getenv(kVariable), nullptr);
        EXPECT_EQ(std::getenv(kVariable), value);
    }
}

}  // namespace
