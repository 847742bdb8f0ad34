// The bug report's SMTP exchange: lookup with a time-out, connection, commands and replies.
#include "errors/SmtpClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace errors {
namespace {

using Clock = std::chrono::steady_clock;

// Pause the exchange makes before some commands; slow servers of old needed it.
constexpr int kCommandPauseMs = 100;

struct AddrInfoDeleter {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(kCommandPauseMs)); }

// Rounding up means 0.3 ms left still gives a 1 ms wait. Only a passed deadline gives 0.
int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Returns true on any event that poll reports, errors and hang-ups included, so the recv, send or
// getsockopt that follows meets the failure itself. A signal restarts the wait with what is left
// of the deadline.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const int wait = RemainingMs(deadline);
        if (wait == 0) return false;
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, wait);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

struct LookupResult {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::optional<in_addr> address;
};

// A resolver that does not answer (an unreachable name server, a stuck lookup service) must
// not hold the report for longer than the time-out. The lookup thread owns its share of the
// result, so it may end after this call has given up.
std::optional<in_addr> LookupWithin(const std::string& server, const ServerLookup& lookup,
                                    int timeoutMs) {
    // The shared result lives as long as whichever side ends last. The thread holds its own copies
    // of server and lookup, so it touches nothing of the caller's after a time-out.
    auto result = std::make_shared<LookupResult>();
    std::thread([result, server, lookup] {
        std::optional<in_addr> address = lookup(server);
        std::lock_guard<std::mutex> lock(result->mutex);
        result->address = address;
        result->finished = true;
        result->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(result->mutex);
    // The predicate covers an answer that arrived before the wait began, as well as spurious
    // wake-ups.
    if (!result->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return result->finished; })) {
        return std::nullopt;
    }
    return result->address;
}

bool HoldsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// The lookup and the connection each get the full time-out, so reaching the server can take up to
// twice options.timeoutMs.
std::unique_ptr<SmtpConnection> Connect(const std::string& server, const MailOptions& options) {
    const auto address =
        LookupWithin(server, options.lookup ? options.lookup : SystemLookup, options.timeoutMs);
    if (!address) return nullptr;
    auto connection = std::make_unique<SmtpConnection>(
        socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    // A failed socket() leaves a negative fd, which the destructor does not close.
    if (connection->Fd() < 0) return nullptr;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(options.port);
    target.sin_addr = *address;
    if (connect(connection->Fd(), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        // With EINPROGRESS the connection is still under way: writability means it has ended, and
        // SO_ERROR tells whether it succeeded.
        if (errno != EINPROGRESS) return nullptr;
        if (!WaitFor(connection->Fd(), POLLOUT, Clock::now() + std::chrono::milliseconds(options.timeoutMs))) {
            return nullptr;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(connection->Fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            return nullptr;
        }
    }
    return connection;
}

// A reply is complete when its last line ("ddd text" rather than "ddd-text") has arrived.
bool ReplyComplete(const std::string& reply) {
    // For "250-a\r\n250 b\r\n", the first line has '-' at index 3, so the scan goes on, and the
    // second line ends the reply. A line shorter than four characters before its '\n' also counts
    // as the last.
    size_t lineStart = 0;
    for (;;) {
        const size_t lineEnd = reply.find('\n', lineStart);
        if (lineEnd == std::string::npos) return false;
        if (lineEnd - lineStart < 4 || reply[lineStart + 3] != '-') return true;
        lineStart = lineEnd + 1;
    }
}

// The three-space result of a time-out or close never equals a real code, so both count as
// failures.
bool Expect(const SmtpConnection& connection, const char* code, int timeoutMs) {
    return ReadReplyCode(connection, timeoutMs) == code;
}

bool Command(const SmtpConnection& connection, const std::string& text, const char* code,
             int timeoutMs) {
    return SendText(connection, text, timeoutMs) && Expect(connection, code, timeoutMs);
}

}  // namespace

std::optional<in_addr> SystemLookup(const std::string& server) {
    in_addr address{};
    // A dotted address is taken as it stands without asking the resolver.
    if (inet_pton(AF_INET, server.c_str(), &address) == 1) return address;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // The AF_INET hint makes every result a sockaddr_in, so the cast below holds. Only the first
    // result is used.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(server.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    // The address is copied into the return value before the owner frees the list.
    std::unique_ptr<addrinfo, AddrInfoDeleter> owner(found);
    return reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
}

SmtpConnection::~SmtpConnection() {
    if (fd_ >= 0) close(fd_);
}

std::string ReadReplyCode(const SmtpConnection& connection, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string reply;
    char buffer[kReplyBufferBytes];
    // Together with recv's size limit, this keeps reply at most kReplyBufferBytes long. A reply
    // that fills that much without a final line is judged by its first three characters.
    while (!ReplyComplete(reply) && reply.size() < kReplyBufferBytes) {
        if (!WaitFor(connection.Fd(), POLLIN, deadline)) return "   ";
        const ssize_t received = recv(connection.Fd(), buffer, kReplyBufferBytes - reply.size(), 0);
        // EAGAIN after poll reported readiness just goes back to waiting, against the same
        // deadline.
        if (received < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // 0 means the peer closed the connection.
        if (received <= 0) return "   ";
        reply.append(buffer, static_cast<size_t>(received));
    }
    // Pads a reply shorter than three characters with spaces, then keeps the code of the first
    // line: "250-a\r\n250 b\r\n" gives "250".
    reply.resize(3, ' ');
    return reply.substr(0, 3);
}

bool SendText(const SmtpConnection& connection, const std::string& text, int timeoutMs) {
    // One deadline covers the whole text, not each send.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    while (sent < text.size()) {
        // With MSG_NOSIGNAL, a peer that has closed makes send fail with an error instead of
        // raising SIGPIPE.
        const ssize_t count = send(connection.Fd(), text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<size_t>(count);
        } else if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitFor(connection.Fd(), POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

std::string DotStuff(const std::string& body) {
    std::string stuffed;
    stuffed.reserve(body.size() + 8);
    // Starting as true means a leading dot is doubled too, so "a\n.b" becomes "a\n..b". Only '\n'
    // ends a line, so CRLF bodies are handled the same way.
    bool lineStart = true;
    for (char c : body) {
        if (lineStart && c == '.') stuffed += '.';
        stuffed += c;
        lineStart = c == '\n';
    }
    return stuffed;
}

int SendMail(const std::string& server, const std::string& recipient, const std::string& sender,
             const std::string& subject, const std::string& body, const MailOptions& options) {
    if (HoldsLineBreak(sender) || HoldsLineBreak(recipient)) return 0;
    const auto connection = Connect(server, options);
    if (!connection) return 0;
    const SmtpConnection& smtp = *connection;
    const int wait = options.timeoutMs;
    // The server speaks first; its 220 greeting must arrive before any command is sent.
    if (!Expect(smtp, "220", wait)) return 0;
    if (!Command(smtp, "HELO ZARavo\r\n", "250", wait)) return 0;
    Pause();
    if (!Command(smtp, "MAIL FROM:<" + sender + ">\r\n", "250", wait)) return 0;
    if (!Command(smtp, "RCPT TO:<" + recipient + ">\r\n", "250", wait)) return 0;
    // 354 is the server's invitation to send the message text.
    if (!Command(smtp, "DATA\r\n", "354", wait)) return 0;
    Pause();
    const bool headersSent = SendText(smtp, "Date: \r\n", wait) &&
                             SendText(smtp, "From: <" + sender + ">\r\n", wait) &&
                             SendText(smtp, "To: <" + recipient + ">\r\n", wait) &&
                             SendText(smtp, "Subject: " + subject + "\r\n", wait) &&
                             SendText(smtp, "X-Mailer: OrvMailer\r\n", wait);
    if (!headersSent) return 0;
    Pause();
    if (!SendText(smtp, "\r\n\r\n", wait) || !SendText(smtp, DotStuff(body), wait)) return 0;
    Pause();
    // The line break puts the closing dot on a line of its own even when the body does not end
    // with one. The 250 after ".\r\n" means the server took the mail.
    if (!SendText(smtp, "\r\n", wait) || !Command(smtp, ".\r\n", "250", wait)) return 0;
    Pause();
    // The QUIT reply is read but not checked. The mail was already accepted, so the result is 1
    // whatever follows, and the socket closes when the connection is destroyed.
    if (SendText(smtp, "QUIT\r\n", wait)) ReadReplyCode(smtp, wait);
    return 1;
}

}  // namespace errors
