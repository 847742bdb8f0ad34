// Reading the bug report's mail server, port and addresses from the settings store.
#include "errors/MailConst.h"

#include <charconv>

#include "platform/registry/Registry.h"

namespace errors {
namespace {

// Falls back when the value is missing, is not a string, or is empty.
std::string ReadText(const char* name, const char* fallback) {
    const auto value = registry::ReadValue(registry::Root::CurrentUser, kMailSettingsKey, name);
    if (!value || value->type != registry::ValueType::String || value->text.empty()) return fallback;
    return value->text;
}

uint16_t ReadPort() {
    const auto value =
        registry::ReadValue(registry::Root::CurrentUser, kMailSettingsKey, kMailPortValue);
    if (!value) return kDefaultMailPort;
    uint32_t port = 0;
    // A DWORD is used as is. Other types are parsed as decimal text that must be all digits:
    // "2525" gives 2525, while "25 " or empty text gives the default.
    if (value->type == registry::ValueType::Dword) {
        port = value->number;
    } else {
        const char* begin = value->text.data();
        const char* end = begin + value->text.size();
        const auto [stop, error] = std::from_chars(begin, end, port);
        if (error != std::errc() || stop != end) return kDefaultMailPort;
    }
    // 0 and values above 65535, e.g. 70000, fall back to the default port rather than being
    // truncated.
    return port >= 1 && port <= 65535 ? static_cast<uint16_t>(port) : kDefaultMailPort;
}

}  // namespace

MailConst ReadMailConst() {
    MailConst mail;
    mail.server = ReadText(kMailServerValue, kDefaultMailServer);
    mail.port = ReadPort();
    mail.sender = ReadText(kMailFromValue, kDefaultMailSender);
    mail.recipient = ReadText(kMailToValue, kDefaultMailRecipient);
    mail.subject = kMailSubject;
    return mail;
}

}  // namespace errors
