// Where bug reports go: mail server, port and addresses, from the settings store or defaults.
// The values come from HKEY_CURRENT_USER "Software\Vesk": "MailServer", "MailPort",
// "MailFrom", "MailTo"; the defaults send nothing anywhere: a server on this machine and
// addresses at a reserved example domain.
#pragma once
#include <cstdint>
#include <string>

namespace errors {

constexpr const char* kMailSettingsKey = "Software\\Vesk";
constexpr const char* kMailServerValue = "MailServer";
constexpr const char* kMailPortValue = "MailPort";
constexpr const char* kMailFromValue = "MailFrom";
constexpr const char* kMailToValue = "MailTo";

constexpr const char* kDefaultMailServer = "localhost";
constexpr uint16_t kDefaultMailPort = 25;
constexpr const char* kDefaultMailSender = "vesk-bugs@example.org";
constexpr const char* kDefaultMailRecipient = "developers@example.org";
constexpr const char* kMailSubject = "Vesk bug report";

struct MailConst {
    std::string server;
    uint16_t port = kDefaultMailPort;
    std::string sender;
    std::string recipient;
    std::string subject;
};

// The parameters in effect: settings store values where present and usable, else defaults.
// The port may be stored as a number or as decimal text.
MailConst ReadMailConst();

}  // namespace errors
