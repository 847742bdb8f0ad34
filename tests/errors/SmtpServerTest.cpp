// The mailer against a real SMTP server (aiosmtpd from Debian) on a loopback port.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "RunProgram.h"
#include "ScriptedSmtpServer.h"
#include "errors/BugReport.h"
#include "errors/SmtpClient.h"

// Declared here for posix_spawn, which hands this process's environment to the server process.
extern char** environ;

namespace {

// How long the sink gets to start accepting connections; the interpreter's start-up counts against
// it.
constexpr auto kServerStartLimit = std::chrono::seconds(20);
constexpr auto kPollStep = std::chrono::milliseconds(50);

// Probes once whether anything accepts on the loopback port: a plain connect, closed at once.
bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// The server process, ended when the test is done.
class SmtpSink {
public:
    // The port is picked before the process starts and passed to it. If no free port was found or
    // the spawn fails, pid_ stays 0, so WaitUntilListening returns false at once and the
    // destructor does nothing.
    SmtpSink() : port_(UnusedLoopbackPort()), folder_(MakeTempFolder()) {
        // VESK_SOURCE_DIR is a build-time macro; the script is given the port and the folder to
        // store mail in.
        const std::string script = std::string(VESK_SOURCE_DIR) + "/tests/errors/smtp_sink.py";
        std::string python = "/usr/bin/python3";
        std::string portText = std::to_string(port_);
        char* argv[] = {python.data(), const_cast<char*>(script.c_str()), portText.data(),
                        folder_.data(), nullptr};
        if (port_ == 0 || posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ) != 0) pid_ = 0;
    }
    // SIGTERM and then waitpid, so the process is reaped and its port released before the next
    // test picks one.
    ~SmtpSink() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    // Polls every 50 ms for up to 20 s. The tests assert on this before sending, so a slow start
    // is not mistaken for a failed send.
    bool WaitUntilListening() const {
        const auto limit = std::chrono::steady_clock::now() + kServerStartLimit;
        while (pid_ > 0 && std::chrono::steady_clock::now() < limit) {
            if (Accepts(port_)) return true;
            std::this_thread::sleep_for(kPollStep);
        }
        return false;
    }
    // The stored message, waiting a little for the server to write it.
    std::string Mail(int number) const {
        // Each stored message is a file named mail-N.eml in the sink's folder; the tests read the
        // first one as number 1.
        const std::string path = folder_ + "/mail-" + std::to_string(number) + ".eml";
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Waits up to 5 s for the file to appear; after that the path is read anyway and the
        // comparison fails on what ReadWholeFile returns.
        while (!FileExists(path) && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(kPollStep);
        }
        return ReadWholeFile(path);
    }
    int Port() const { return port_; }

private:
    int port_;
    std::string folder_;
    pid_t pid_ = 0;
};

TEST(RealSmtpServer, ReceivesTheReportWithHeadersAndBody) {
    SmtpSink sink;
    ASSERT_TRUE(sink.WaitUntilListening());
    const std::string details =
        "Executable: vesk\r\nError code: 0xC0000005\r\nError description: An attempted read or "
        "write to/from an address to which that process isn't allowed\r\nLine: 120\r\n"
        "Module: <Main Module>\r\n";
    errors::MailOptions options;
    options.port = static_cast<uint16_t>(sink.Port());
    options.timeoutMs = 10000;
    ASSERT_EQ(errors::SendMail("127.0.0.1", "developers@example.org", "vesk-bugs@example.org",
                               "Vesk bug report", errors::NormaliseReportText(details), options),
              1);
    // The stored file starts with the envelope as the sink records it, LF-separated, followed by
    // the message as sent with its CRLFs. The expectation uses details itself, so
    // NormaliseReportText must leave this text unchanged.
    EXPECT_EQ(sink.Mail(1),
              "MAIL FROM:vesk-bugs@example.org\nRCPT TO:developers@example.org\n\n"
              "Date: \r\nFrom: <vesk-bugs@example.org>\r\nTo: <developers@example.org>\r\n"
              "Subject: Vesk bug report\r\nX-Mailer: OrvMailer\r\n\r\n\r\n" +
                  details + "\r\n");
}

// Here normalising changes the text: the tabs and the run of spaces each become a single space, as
// "Line: 7" and "Module: <x>" show. The lone-dot line and the leading dot are stuffed on the way
// and unstuffed by the server, so they arrive whole and the message is not cut short.
TEST(RealSmtpServer, BodyArrivesNormalisedAndWholeDespiteLeadingDots) {
    SmtpSink sink;
    ASSERT_TRUE(sink.WaitUntilListening());
    const std::string details = "Line:\t\t7\r\n.\r\n.Module:   <x>\r\nafter\r\n";
    errors::MailOptions options;
    options.port = static_cast<uint16_t>(sink.Port());
    options.timeoutMs = 10000;
    // "localhost" goes through the name lookup rather than being a numeric address.
    ASSERT_EQ(errors::SendMail("localhost", "to@example.org", "from@example.org", "Vesk bug report",
                               errors::NormaliseReportText(details), options),
              1);
    const std::string mail = sink.Mail(1);
    EXPECT_THAT(mail, testing::EndsWith("X-Mailer: OrvMailer\r\n\r\n\r\n"
                                        "Line: 7\r\n.\r\n.Module: <x>\r\nafter\r\n\r\n"));
}

}  // namespace
