// A one-connection SMTP peer on loopback that answers from a script and records the client.
// It records what the client sent, for driving the mailer into each of its paths.
#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SmtpScript {
    // Sent in these pieces, with a short pause between them, right after accepting.
    std::vector<std::string> greeting = {"220 test ready\r\n"};
    // Reply per command word ("HELO", "MAIL", "RCPT", "DATA", "QUIT") and "." for the end
    // of the data; commands missing here get "250 ok\r\n" ("354 go on\r\n" for DATA).
    std::map<std::string, std::string> replies;
    bool silent = false;          // accept, then never send a byte
    bool closeAfterGreeting = false;
};

class ScriptedSmtpServer {
public:
    explicit ScriptedSmtpServer(SmtpScript script);
    ~ScriptedSmtpServer();
    ScriptedSmtpServer(const ScriptedSmtpServer&) = delete;
    ScriptedSmtpServer& operator=(const ScriptedSmtpServer&) = delete;

    int Port() const { return port_; }
    // Everything the client sent, once the connection is over (waits for that).
    std::string Transcript();

private:
    void Serve();

    SmtpScript script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::string transcript_;
    std::thread thread_;
};

// A loopback port with nothing listening on it (or 0 when none was found).
int UnusedLoopbackPort();
