// The mailer's reply reader on whatever a server sends.
// Replies are read one after another until the server has closed, as the fixed exchange reads
// them.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "errors/SmtpClient.h"

namespace {

constexpr int kReplyWaitMs = 1000;
constexpr size_t kMaxInputBytes = 64 * 1024;  // below the socket pair's buffer

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInputBytes) return 0;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
    const errors::SmtpConnection client(fds[0]);
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fds[1], data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) std::abort();
        sent += static_cast<size_t>(n);
    }
    ::close(fds[1]);  // the server hangs up after its last byte
    // Every reply takes at least one byte, so the replies run out before the bytes do.
    for (size_t replies = 0;; ++replies) {
        if (replies > size) std::abort();
        const std::string code = errors::ReadReplyCode(client, kReplyWaitMs);
        if (code.size() != 3) std::abort();
        if (code == "   ") break;
    }
    return 0;
}
