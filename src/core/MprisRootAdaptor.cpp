// The media controls' view of the player as an application.
#include "MprisRootAdaptor.h"

#include "CommandNumbers.h"
#include "RuntimeVars.h"
#include "platform/ui/Events.h"
#include "shared/PlayableMimeTypes.h"

namespace {

// The desktop entry's file name without ".desktop".
constexpr char kDesktopEntryName[] = "vesk";

}  // namespace

MprisRootAdaptor::MprisRootAdaptor(QObject* host) : QDBusAbstractAdaptor(host) {}

// Read from the runtime record on every call.
QString MprisRootAdaptor::Identity() const { return QString::fromStdString(Runtime.ProductName); }

QString MprisRootAdaptor::DesktopEntry() const { return QString::fromLatin1(kDesktopEntryName); }

QStringList MprisRootAdaptor::SupportedUriSchemes() const { return {QStringLiteral("file")}; }

// Each name is converted using its explicit size, because a string_view need not end in a null
// character.
QStringList MprisRootAdaptor::SupportedMimeTypes() const {
    QStringList types;
    for (const std::string_view type : PlayableMimeTypeNames()) {
        types.append(QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())));
    }
    return types;
}

// Queues the same record as a left-button release on the tray icon, so raising the player goes
// through the tray handler's own path.
void MprisRootAdaptor::Raise() {
    ui::EventRecord record;
    record.code = ui::EventTray;
    record.trayType = ui::TrayLeftUp;
    ui::PostEvent(std::move(record));
}

// Queues CommandExit, the command the tray menu's Exit item gives, so quitting takes the same path
// as that menu choice.
void MprisRootAdaptor::Quit() {
    ui::EventRecord record;
    record.code = ui::EventMenu;
    record.menuId = CommandExit;
    ui::PostEvent(std::move(record));
}
