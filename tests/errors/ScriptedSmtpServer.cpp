// The scripted SMTP peer: listening on loopback, answering from its script, recording.
#include "ScriptedSmtpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

constexpr int kPollStepMs = 20;
// Pause between greeting pieces, so each piece is sent as a separate write spaced in time.
constexpr int kGreetingPieceGapMs = 50;

// The zeroed sin_port asks the kernel for any free port. getsockname then reads which port was
// given and stores it in port. The backlog of 1 matches the single connection served.
int ListenOnLoopback(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 1) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Polls in 20 ms steps, so a set stopping flag ends the wait within about one step. It returns
// true as soon as fd has data or a pending connection.
bool Readable(int fd, const std::atomic<bool>& stopping) {
    while (!stopping) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, kPollStepMs) > 0) return true;
    }
    return false;
}

void SendAll(int fd, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t count = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        // Stops quietly on error or a closed peer. MSG_NOSIGNAL keeps a closed peer from raising
        // SIGPIPE in the test process.
        if (count <= 0) return;
        sent += static_cast<size_t>(count);
    }
}

}  // namespace

ScriptedSmtpServer::ScriptedSmtpServer(SmtpScript script) : script_(std::move(script)) {
    listener_ = ListenOnLoopback(port_);
    // The serving thread starts only if listening worked. Otherwise Port() stays 0.
    if (listener_ >= 0) thread_ = std::thread(&ScriptedSmtpServer::Serve, this);
}

ScriptedSmtpServer::~ScriptedSmtpServer() {
    // Setting stopping_ before the join ends Serve's waits in Readable, so the join cannot hang
    // when no client ever connects.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
}

std::string ScriptedSmtpServer::Transcript() {
    // Joins the serving thread first, so this blocks until Serve has returned.
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return transcript_;
}

void ScriptedSmtpServer::Serve() {
    // Serves exactly one connection. If stopping_ is set before a client arrives, Serve returns
    // without accepting.
    if (!Readable(listener_, stopping_)) return;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    auto reply = [this](const std::string& key, const char* fallback) {
        const auto found = script_.replies.find(key);
        return found != script_.replies.end() ? found->second : std::string(fallback);
    };
    if (!script_.silent) {
        for (size_t i = 0; i < script_.greeting.size(); ++i) {
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(kGreetingPieceGapMs));
            SendAll(client, script_.greeting[i]);
        }
    }
    std::string pending;
    bool inData = false;
    // With closeAfterGreeting the loop never runs, so the client is closed right after the
    // greeting.
    bool done = script_.closeAfterGreeting;
    char buffer[4096];
    while (!done && Readable(client, stopping_)) {
        const ssize_t count = recv(client, buffer, sizeof buffer, 0);
        if (count <= 0) break;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Bytes are recorded before any parsing, so silent and malformed sessions still appear
            // in full in the transcript.
            transcript_.append(buffer, static_cast<size_t>(count));
        }
        pending.append(buffer, static_cast<size_t>(count));
        // A silent server keeps recording but never answers.
        if (script_.silent) continue;
        for (;;) {
            if (inData) {
                // After DATA, pending starts with the inserted "\r\n". A client that then sends
                // ".\r\n" leaves "\r\n.\r\n", which matches here, and the erase drops those 5
                // bytes.
                const size_t end = pending.find("\r\n.\r\n");
                if (end == std::string::npos) break;
                pending.erase(0, end + 5);
                inData = false;
                SendAll(client, reply(".", "250 queued\r\n"));
                continue;
            }
            const size_t lineEnd = pending.find("\r\n");
            if (lineEnd == std::string::npos) break;
            const std::string line = pending.substr(0, lineEnd);
            pending.erase(0, lineEnd + 2);
            // The command word ends at the first space or colon, so "MAIL FROM:<a@b>" gives "MAIL"
            // and "EHLO x" gives "EHLO".
            const std::string word = line.substr(0, line.find_first_of(" :"));
            if (word == "DATA") {
                const std::string answer = reply("DATA", "354 go on\r\n");
                SendAll(client, answer);
                // Only a scripted DATA reply starting with 354 enters data mode. Any other reply
                // leaves the server reading commands.
                inData = answer.compare(0, 3, "354") == 0;
                // The data part starts with its own line break: keep it for the end search.
                if (inData) pending.insert(0, "\r\n");
            } else {
                // QUIT ends the session after its reply, even if the client keeps the connection
                // open.
                SendAll(client, reply(word, word == "QUIT" ? "221 bye\r\n" : "250 ok\r\n"));
                if (word == "QUIT") done = true;
            }
        }
    }
    close(client);
}

// Gets a kernel-chosen port by listening on it, then closes the socket so the port is left with no
// listener.
int UnusedLoopbackPort() {
    int port = 0;
    const int fd = ListenOnLoopback(port);
    if (fd < 0) return 0;
    close(fd);  // nothing listens there any more
    return port;
}
