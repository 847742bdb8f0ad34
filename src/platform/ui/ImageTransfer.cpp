// Turning off Qt's shared-memory picture transfer while the X connection opens.
#include "platform/ui/ImageTransfer.h"

#include <cstdlib>

namespace ui {

namespace {
constexpr char kNoSharedMemoryVariable[] = "QT_XCB_NO_MITSHM";
}  // namespace

PicturesOverConnection::PicturesOverConnection() {
    if (std::getenv(kNoSharedMemoryVariable) != nullptr) return;
    setHere_ = setenv(kNoSharedMemoryVariable, "1", 1) == 0;
}

PicturesOverConnection::~PicturesOverConnection() {
    if (setHere_) unsetenv(kNoSharedMemoryVariable);
}

}  // namespace ui
