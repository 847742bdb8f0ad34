// The bug report's own SMTP client: one fixed exchange, no authentication, no encryption.
// Errors: every failure (lookup, connection, time-out, unexpected reply) is a 0 result;
// nothing throws. Threads: blocking calls for a thread of its own; no shared state. The server
// name is looked up on a helper thread that is left behind when it outlasts the time-out.
#pragma once
#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "errors/MailConst.h"

namespace errors {

// Longest wait for the lookup, the connection and each reply.
constexpr int kMailTimeoutMs = 60 * 1000;
constexpr size_t kReplyBufferBytes = 4999;

// The IPv4 address of a server name, nullopt when it has none. May block for as long as the
// resolver takes.
using ServerLookup = std::function<std::optional<in_addr>(const std::string& server)>;

struct MailOptions {
    uint16_t port = kDefaultMailPort;
    // Longest wait for the server name's lookup, the connection and each reply.
    int timeoutMs = kMailTimeoutMs;
    ServerLookup lookup;  // empty: the system's resolver
};

// The system's resolver: a dotted address as it stands, else the first address of a lookup.
std::optional<in_addr> SystemLookup(const std::string& server);

// Owns a connected TCP socket.
class SmtpConnection {
public:
    explicit SmtpConnection(int fd) : fd_(fd) {}
    ~SmtpConnection();
    SmtpConnection(const SmtpConnection&) = delete;
    SmtpConnection& operator=(const SmtpConnection&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

// The three-digit code of the next complete reply (the first line's code of a multi-line
// reply). Three spaces when nothing complete arrives within `timeoutMs` or the peer closes.
std::string ReadReplyCode(const SmtpConnection& connection, int timeoutMs);
// Sends all of `text`; false when the connection fails or stalls past `timeoutMs`.
bool SendText(const SmtpConnection& connection, const std::string& text, int timeoutMs);

// Doubles the dot at the start of every line so that no line of the body ends the data.
std::string DotStuff(const std::string& body);

// 1 when the server took the mail, else 0. A sender or recipient holding a line break is
// refused before anything is sent: it would end the command it stands in and start another.
int SendMail(const std::string& server, const std::string& recipient, const std::string& sender,
             const std::string& subject, const std::string& body, const MailOptions& options = {});

}  // namespace errors
