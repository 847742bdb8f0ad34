// The mailer against a scripted peer on loopback: exchange, refusals, replies, silence, dots.
// The exact exchange, each refusal ending it, multi-line replies, silence and dot-stuffing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>

#include "ScriptedSmtpServer.h"
#include "errors/SmtpClient.h"

namespace {

using errors::SendMail;

// Kept short so the silence and lookup cases finish quickly; those cases assert that the wait
// lasted at least this long and stayed well under their upper bounds, so the bounds must be kept
// apart from it.
constexpr int kShortTimeoutMs = 400;
const std::string kSender = "crash@example.org";
const std::string kRecipient = "devs@example.org";
// The body already uses CRLF line ends; ExchangeUpTo expects it in the transcript exactly as
// given, followed by the CRLF.CRLF end-of-data line.
const std::string kBody = "Executable: vesk\r\nError code: 0xC0000005\r\n";

// Sends the fixed subject from kSender to kRecipient through the scripted server on loopback, on
// the port the server reports; the tests read the result as 1 for a delivered message and 0 for
// any failure.
int Send(const ScriptedSmtpServer& server, const std::string& body = kBody,
         int timeoutMs = kShortTimeoutMs) {
    errors::MailOptions options;
    options.port = static_cast<uint16_t>(server.Port());
    options.timeoutMs = timeoutMs;
    return SendMail("127.0.0.1", kRecipient, kSender, "Vesk bug report", body, options);
}

// Builds the exact bytes the client must write: HELO, the envelope, DATA, the headers with an
// empty Date, a blank line and one more CRLF, the body, the end-of-data line, and QUIT only when
// every reply was accepted. Transcripts are compared to this byte for byte, so any change to the
// client's commands or headers must be mirrored here.
std::string ExchangeUpTo(const std::string& body, bool withQuit) {
    std::string text = "HELO ZARavo\r\nMAIL FROM:<" + kSender + ">\r\nRCPT TO:<" + kRecipient +
                       ">\r\nDATA\r\nDate: \r\nFrom: <" + kSender + ">\r\nTo: <" + kRecipient +
                       ">\r\nSubject: Vesk bug report\r\nX-Mailer: OrvMailer\r\n\r\n\r\n" + body +
                       "\r\n.\r\n";
    if (withQuit) text += "QUIT\r\n";
    return text;
}

// An empty SmtpScript gives a server that accepts every command, so a full run ends with QUIT and
// the transcript matches the whole expected exchange.
TEST(SendMail, RunsTheWholeExchangeAndReportsSuccess) {
    ScriptedSmtpServer server(SmtpScript{});
    EXPECT_EQ(Send(server), 1);
    EXPECT_EQ(server.Transcript(), ExchangeUpTo(kBody, true));
}

// One case per command the server can refuse: the key the script replies to, the refusing reply,
// and the line the transcript must end with, which proves nothing is written after the refusal.
struct Refusal {
    const char* name;
    const char* command;  // the command the server refuses
    const char* reply;
    const char* lastSent;  // the client's transcript ends with this command
};

class SendMailRefused : public testing::TestWithParam<Refusal> {};

TEST_P(SendMailRefused, StopsAtTheRefusedCommandAndFails) {
    const Refusal& refusal = GetParam();
    SmtpScript script;
    // Only the named command gets the refusing reply; every other command keeps the script's
    // accepting default. The key is the command's first word, or "." for the end of the data.
    script.replies[refusal.command] = refusal.reply;
    ScriptedSmtpServer server(script);
    EXPECT_EQ(Send(server), 0);
    const std::string transcript = server.Transcript();
    // The client stops at the refused command and leaves without QUIT, so the transcript ends on
    // that command's own line.
    EXPECT_THAT(transcript, testing::EndsWith(refusal.lastSent));
    EXPECT_THAT(transcript, testing::Not(testing::HasSubstr("QUIT")));
}

// The last lambda names each instance after its case, e.g.
// Replies/SendMailRefused.StopsAtTheRefusedCommandAndFails/RcptTo. For EndOfData the transcript
// ends with the CRLF.CRLF line; for NearMiss the two-digit "25 " must not pass for a success code.
INSTANTIATE_TEST_SUITE_P(
    Replies, SendMailRefused,
    testing::Values(Refusal{"Helo", "HELO", "500 who are you\r\n", "HELO ZARavo\r\n"},
                    Refusal{"MailFrom", "MAIL", "451 later\r\n", "MAIL FROM:<crash@example.org>\r\n"},
                    Refusal{"RcptTo", "RCPT", "550 no such user\r\n", "RCPT TO:<devs@example.org>\r\n"},
                    Refusal{"Data", "DATA", "503 bad sequence\r\n", "DATA\r\n"},
                    Refusal{"EndOfData", ".", "552 too big\r\n", "\r\n.\r\n"},
                    // Codes are compared as whole three-character texts.
                    Refusal{"NearMiss", "HELO", "25 ok\r\n", "HELO ZARavo\r\n"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A refusing greeting ends the session before the client writes anything, so the transcript is
// empty, without even QUIT.
TEST(SendMail, FailsWhenTheGreetingIsNot220) {
    SmtpScript script;
    script.greeting = {"554 go away\r\n"};
    ScriptedSmtpServer server(script);
    EXPECT_EQ(Send(server), 0);
    EXPECT_EQ(server.Transcript(), "");
}

// The greeting arrives in three writes, one of them cutting the second line just after its "220-";
// the reader has to keep reading across writes until a line whose code is followed by a space. The
// HELO reply is multi-line too, each continuation line marked by a hyphen after the code.
TEST(SendMail, AcceptsMultiLineRepliesArrivingInPieces) {
    SmtpScript script;
    script.greeting = {"220-mail.example.org ESMTP\r\n220-", "no spam\r\n", "220 ready\r\n"};
    script.replies["HELO"] = "250-mail.example.org\r\n250-SIZE 1000\r\n250 HELP\r\n";
    ScriptedSmtpServer server(script);
    EXPECT_EQ(Send(server), 1);
    EXPECT_EQ(server.Transcript(), ExchangeUpTo(kBody, true));
}

// The silent server takes the connection but never greets. The lower bound shows the client waited
// the whole time-out; the 20-second upper bound shows it did not wait on some much longer limit.
TEST(SendMail, GivesUpOnASilentServerAfterTheTimeout) {
    SmtpScript script;
    script.silent = true;
    ScriptedSmtpServer server(script);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Send(server), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(kShortTimeoutMs));
    EXPECT_LT(waited, std::chrono::seconds(20));
    EXPECT_EQ(server.Transcript(), "");
}

// A resolver that does not answer: the lookup is given up after the time-out like any other
// wait. The lookup here gives up on its own after a while, so its thread ends too.
TEST(SendMail, GivesUpOnAServerNameLookupThatDoesNotAnswer) {
    // The lookup blocks on a future that is set only after SendMail returns, so it would last up
    // to 8 s; SendMail must give up in less than half of that while still having waited at least
    // the 400 ms time-out.
    constexpr auto kResolverHangs = std::chrono::seconds(8);
    // Shared between the test and the lookup, which may still be running on its own thread after
    // SendMail returns; set_value at the end wakes it so it finishes early.
    auto answered = std::make_shared<std::promise<void>>();
    errors::MailOptions options;
    options.timeoutMs = kShortTimeoutMs;
    options.lookup = [answered, kResolverHangs](const std::string&) -> std::optional<in_addr> {
        answered->get_future().wait_for(kResolverHangs);
        return std::nullopt;
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMail("mail.example.org", kRecipient, kSender, "s", kBody, options), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(kShortTimeoutMs));
    EXPECT_LT(waited, kResolverHangs / 2);
    answered->set_value();
}

// The lookup maps only this name to loopback, through SystemLookup of the numeric text, and gives
// no address for any other name; success shows SendMail asked the lookup for the server name it
// was given and connected to the address returned.
TEST(SendMail, UsesTheAddressTheLookupGives) {
    ScriptedSmtpServer server(SmtpScript{});
    errors::MailOptions options;
    options.port = static_cast<uint16_t>(server.Port());
    options.timeoutMs = kShortTimeoutMs;
    options.lookup = [](const std::string& name) -> std::optional<in_addr> {
        if (name != "mail.example.org") return std::nullopt;
        return errors::SystemLookup("127.0.0.1");
    };
    EXPECT_EQ(SendMail("mail.example.org", kRecipient, kSender, "Vesk bug report", kBody, options), 1);
    EXPECT_EQ(server.Transcript(), ExchangeUpTo(kBody, true));
}

// A line break in an address from the settings would end the command and start another one
// of the writer's choosing. Such a report is refused before anything is sent: the one
// connection the server takes is left for the sound report that follows.
TEST(SendMail, RefusesAddressesHoldingALineBreak) {
    const std::string injected = "RCPT TO:<someone@elsewhere.example>";
    // The cases cover CR LF, a lone LF, a lone CR at the end and an LF at the start, in the sender
    // and in the recipient.
    const struct {
        std::string sender;
        std::string recipient;
    } cases[] = {
        {kSender + ">\r\n" + injected, kRecipient},
        {kSender, kRecipient + ">\n" + injected},
        {kSender + "\r", kRecipient},
        {kSender, "\n" + kRecipient},
    };
    // A fresh server for each case; the refused send must not use its one connection.
    for (const auto& c : cases) {
        ScriptedSmtpServer server(SmtpScript{});
        errors::MailOptions options;
        options.port = static_cast<uint16_t>(server.Port());
        options.timeoutMs = kShortTimeoutMs;
        EXPECT_EQ(SendMail("127.0.0.1", c.recipient, c.sender, "s", kBody, options), 0)
            << c.sender << " " << c.recipient;
        EXPECT_EQ(Send(server), 1);
        // Matching the full expected exchange shows that nothing from the refused send reached the
        // server, and that the sound report was still delivered.
        EXPECT_EQ(server.Transcript(), ExchangeUpTo(kBody, true));
    }
}

// The server closes right after a good greeting, so reading the HELO reply meets the end of the
// stream and the send fails.
TEST(SendMail, FailsWhenTheServerHangsUpAfterTheGreeting) {
    SmtpScript script;
    script.closeAfterGreeting = true;
    ScriptedSmtpServer server(script);
    EXPECT_EQ(Send(server), 0);
}

// The port was free when picked and nothing listens on it, so the connect is refused. The second
// call fails earlier, at the name lookup, because the .invalid domain is reserved and never
// resolves.
TEST(SendMail, FailsWithoutAServer) {
    errors::MailOptions options;
    options.port = static_cast<uint16_t>(UnusedLoopbackPort());
    options.timeoutMs = kShortTimeoutMs;
    // Zero would mean no free port was found; stop rather than send to port 0.
    ASSERT_NE(options.port, 0);
    EXPECT_EQ(SendMail("127.0.0.1", kRecipient, kSender, "s", kBody, options), 0);
    EXPECT_EQ(SendMail("no-such-host.invalid", kRecipient, kSender, "s", kBody, options), 0);
}

// Lines that start with a dot get one more dot, the lone-dot line included, which would otherwise
// end the data early; a dot inside a line is left alone.
TEST(SendMail, DoublesDotsAtLineStartsSoTheBodyCannotEndTheData) {
    const std::string body = ".hidden\r\nmiddle.dot\r\n.\r\n..two\r\nlast\r\n";
    ScriptedSmtpServer server(SmtpScript{});
    EXPECT_EQ(Send(server, body), 1);
    EXPECT_EQ(server.Transcript(),
              ExchangeUpTo("..hidden\r\nmiddle.dot\r\n..\r\n...two\r\nlast\r\n", true));
}

// Covers LF-only line ends as well as CRLF, a dot at the very start of the text, and empty input.
TEST(DotStuff, DoublesOnlyDotsThatStartALine) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {".", ".."},
        {"a.b\r\n.c", "a.b\r\n..c"},
        {"x\n.y\n", "x\n..y\n"},
        {"no dots\r\n", "no dots\r\n"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(errors::DotStuff(input), expected) << input;
}

}  // namespace
