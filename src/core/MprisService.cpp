// The MPRIS 2 service's life on the session bus and its change signals.
#include "MprisService.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <cstdlib>
#include <memory>
#include <string>

#include "MprisPlayerAdaptor.h"
#include "MprisRootAdaptor.h"
#include "MprisState.h"
#include "RuntimeVars.h"
#include "playback/PlaybackSubs.h"

namespace {

// The name desktop controls look for; OfferName falls back to a name of this process's own when
// another player holds it.
constexpr char kServiceName[] = "org.mpris.MediaPlayer2.vesk";
constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
// Seeked counts in microseconds and PlaybackPositionMs gives milliseconds, so 1500 ms is sent as
// 1500000.
constexpr qlonglong kUsPerMs = 1000;

// One registration on the bus; a non-null Current() is what marks the service as running.
struct Service {
    std::unique_ptr<QObject> host;
    MprisPlayerAdaptor* player = nullptr;  // owned by host
    QString name;
    // The state last announced, used as the baseline each pass compares against, so only
    // differences are sent.
    MprisState published;
    // The Seeks counter as last seen; any other value means the position jumped since the previous
    // pass.
    int seeks = 0;
};

std::unique_ptr<Service>& Current() {
    static std::unique_ptr<Service> service;
    return service;
}

bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// True for a non-empty DBUS_SESSION_BUS_ADDRESS; otherwise only when $XDG_RUNTIME_DIR/bus exists
// and is a socket, as a plain file or folder of that name does not count.
bool SessionBusNamed() {
    if (Named("DBUS_SESSION_BUS_ADDRESS")) return true;
    if (!Named("XDG_RUNTIME_DIR")) return false;
    const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/bus";
    struct stat info {};
    return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// A second player on the same bus (another user's display, a test) takes a name of its own.
QString OfferName(QDBusConnection& bus) {
    const QString name = QString::fromLatin1(kServiceName);
    if (bus.registerService(name)) return name;
    // With pid 4242 this offers "org.mpris.MediaPlayer2.vesk.instance4242".
    const QString instance = name + QStringLiteral(".instance") + QString::number(getpid());
    if (bus.registerService(instance)) return instance;
    // An empty name tells the caller both names were refused.
    return {};
}

void SendPropertiesChanged(const QVariantMap& changed) {
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                     QString::fromLatin1(kPropertiesInterface),
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed values, and an empty invalidated list, since
    // every changed value is sent in full.
    signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

}  // namespace

void StartMediaControls() {
    // Returns at once when already running, so a second call never registers the object twice.
    if (Current() || !SessionBusNamed()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    auto service = std::make_unique<Service>();
    service->host = std::make_unique<QObject>();
    // The adaptors are Qt children of host, so destroying the Service destroys them with it.
    new MprisRootAdaptor(service->host.get());
    service->player = new MprisPlayerAdaptor(service->host.get());
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), service->host.get(),
                            QDBusConnection::ExportAdaptors)) {
        // Dropping `service` here deletes host and both adaptors; nothing stays registered.
        return;
    }
    service->name = OfferName(bus);
    if (service->name.isEmpty()) {
        // The object is taken back off the bus, so a refused name leaves the bus as it was.
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        return;
    }
    // The snapshot taken at start is the baseline, so the first pass sends only what changed after
    // start.
    service->published = CurrentMprisState();
    service->seeks = Seeks;
    Current() = std::move(service);
    // ReleaseAll runs releases newest first, so this stop runs before releases registered earlier.
    AtEnd(StopMediaControls);
}

void PublishMediaControlChanges() {
    Service* service = Current().get();
    if (!service) return;
    const MprisState now = CurrentMprisState();
    // ChangedPlayerProperties can still be empty, for example when only the entry count moves from
    // 3 to 4 and every flag stays true.
    if (!(now == service->published)) {
        const QVariantMap changed = ChangedPlayerProperties(service->published, now);
        // The baseline moves on even when nothing was sent.
        service->published = now;
        if (!changed.isEmpty()) SendPropertiesChanged(changed);
    }
    if (Seeks != service->seeks) {
        service->seeks = Seeks;
        emit service->player->Seeked(PlaybackPositionMs() * kUsPerMs);
    }
}

void StopMediaControls() {
    // Moving the pointer out empties Current() first, so a second call returns at once.
    std::unique_ptr<Service> service = std::move(Current());
    if (!service) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
    bus.unregisterService(service->name);
}
