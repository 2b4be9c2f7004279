/*
 * Runs a small notification-area watcher and host as child processes of this test program on a
 * private session bus, and lets the test query and click the icons they know over a named
 * connection of its own. RunStatusNotifierStandIn is what each child runs: the watcher exports its
 * object and takes the well-known name, while the host takes a name of its own and registers with
 * whatever watcher holds the well-known one. StatusNotifierArea starts, pauses and ends those
 * children through Processes, reads watcher and item properties through BusProperty and sends
 * clicks as calls that are not waited for. OpenMenu must come before ChooseFromMenu, because it
 * fills the label-to-id map the click reads.
 */
#include "desktop/StatusNotifierArea.h"
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QVariant>
#include <csignal>
#include <cstring>

namespace desktop {

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

// Keeps the icons and hosts that register, each as long as its name is on the bus.
class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    // The empty service name watches nothing at first; each registration adds its caller's name,
    // so the watcher learns when that name leaves the bus.
    Watcher() : names_(QString(), QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration)
    {
        connect(&names_, &QDBusServiceWatcher::serviceUnregistered, this, &Watcher::gone);
    }
    QStringList items() const { return items_; }
    bool hostRegistered() const { return !hosts_.isEmpty(); }
    int protocolVersion() const { return 0; }

public slots:
    // Qt gives the bus name of its icon, at the usual path.
    void RegisterStatusNotifierItem(const QString& service)
    {
        // Items are kept as "service/path": a service ":1.5" becomes ":1.5/StatusNotifierItem",
        // which the area's methods later split at the first slash.
        const QString item = service + QStringLiteral("/StatusNotifierItem");
        // A repeated registration neither duplicates the entry nor emits the signal again.
        if (items_.contains(item))
            return;
        items_ << item;
        names_.addWatchedService(service);
        emit StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString& service)
    {
        // As with items, a host registering twice is kept once and signalled once.
        if (hosts_.contains(service))
            return;
        hosts_ << service;
        names_.addWatchedService(service);
        emit StatusNotifierHostRegistered();
    }

signals:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    void gone(const QString& name)
    {
        // Iterates over a copy because removeAll changes items_ inside the loop. The added slash
        // keeps a departing ":1.5" from taking the items of ":1.50" with it.
        for (const QString& item : QStringList(items_))
            if (item.startsWith(name + QLatin1Char('/'))) {
                items_.removeAll(item);
                emit StatusNotifierItemUnregistered(item);
            }
        // removeAll returns how many it removed, so the host signal fires only when that name was
        // a registered host.
        if (hosts_.removeAll(name))
            emit StatusNotifierHostUnregistered();
    }
    QDBusServiceWatcher names_;
    QStringList items_;
    QStringList hosts_;
};

// A host registers with the watcher, and again with each watcher that comes.
class Host : public QObject {
public:
    // The process id keeps the names of host processes running at the same time apart.
    Host()
        : name_(QStringLiteral("org.kde.StatusNotifierHost-%1").arg(QCoreApplication::applicationPid())),
          watch_(kWatcher, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForRegistration)
    {
        QDBusConnection::sessionBus().registerService(name_);
        // Registers again whenever a watcher takes the name, so a restarted watcher, whose lists
        // start empty, learns of this host.
        connect(&watch_, &QDBusServiceWatcher::serviceRegistered, this, [this] { registerHost(); });
        // Also registers at once, for a watcher already on the bus; when there is none, the call
        // only gets an error reply nobody reads, and the service watcher covers the one that comes
        // later.
        registerHost();
    }

private:
    void registerHost()
    {
        // The reply is not waited for, so a paused watcher does not hold up this process.
        QDBusConnection::sessionBus().asyncCall(
            QDBusMessage::createMethodCall(kWatcher, kWatcherPath, kWatcher, QStringLiteral("RegisterStatusNotifierHost"))
            << name_);
    }
    QString name_;
    QDBusServiceWatcher watch_;
};

} // namespace

int RunStatusNotifierStandIn(int argc, char** argv)
{
    // Only an exact two-argument command line selects a role; anything else returns -1, so main
    // goes on to run the tests.
    const bool watcher = argc == 2 && std::strcmp(argv[1], "--status-notifier-watcher") == 0;
    const bool host = argc == 2 && std::strcmp(argv[1], "--status-notifier-host") == 0;
    if (!watcher && !host)
        return -1;
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The host exports nothing; it keeps its name and stays registered until its process is ended.
    if (host) {
        Host h;
        return app.exec();
    }
    Watcher w;
    // The object is exported before the name is taken, so a client that sees the name can already
    // reach the path; exit code 1 when either step fails.
    if (!bus.registerObject(kWatcherPath, &w, QDBusConnection::ExportAllContents) || !bus.registerService(kWatcher))
        return 1;
    return app.exec();
}

// Naming the connection after the address keeps areas on different buses apart among Qt's named
// connections; each method reopens it by that name.
StatusNotifierArea::StatusNotifierArea(const QString& busAddress)
    : address_(busAddress), connection_(QStringLiteral("verbanto-area-") + busAddress)
{
    QDBusConnection::connectToBus(address_, connection_);
}

StatusNotifierArea::~StatusNotifierArea()
{
    // Ends whichever children are still running before dropping the named connection.
    processes_.EndAll();
    QDBusConnection::disconnectFromBus(connection_);
}

namespace {
// The child is this same executable with DBUS_SESSION_BUS_ADDRESS set, so its sessionBus() is the
// private bus; the returned pid is what End and kill later use.
pid_t startStandIn(Processes& processes, const QString& address, const char* option)
{
    return processes.Start({QCoreApplication::applicationFilePath(), QLatin1String(option)},
                           {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + address}, QStringLiteral("/dev/null"));
}
} // namespace

bool StatusNotifierArea::StartWatcher()
{
    watcher_ = startStandIn(processes_, address_, "--status-notifier-watcher");
    const QDBusConnection bus(connection_);
    // interface() is checked first because a connection that could not connect has none.
    return WaitFor([&] { return bus.interface() && bus.interface()->isServiceRegistered(kWatcher); });
}

// std::exchange resets the pid to -1, so a later PauseWatcher does nothing.
void StatusNotifierArea::EndWatcher() { processes_.End(std::exchange(watcher_, -1)); }

void StatusNotifierArea::PauseWatcher(bool paused)
{
    // SIGSTOP freezes the process so calls to it go unanswered until SIGCONT; with no watcher
    // running (-1) nothing is signalled.
    if (watcher_ > 0)
        kill(watcher_, paused ? SIGSTOP : SIGCONT);
}

bool StatusNotifierArea::StartHost()
{
    host_ = startStandIn(processes_, address_, "--status-notifier-host");
    // Success needs the watcher to report the host, so without a running watcher this waits and
    // returns false.
    return WaitFor([&] { return HostRegistered(); });
}

void StatusNotifierArea::EndHost() { processes_.End(std::exchange(host_, -1)); }

QStringList StatusNotifierArea::Items()
{
    return BusProperty(QDBusConnection(connection_), kWatcher, kWatcherPath, kWatcher, QStringLiteral("RegisteredStatusNotifierItems"))
        .toStringList();
}

bool StatusNotifierArea::HostRegistered()
{
    return BusProperty(QDBusConnection(connection_), kWatcher, kWatcherPath, kWatcher, QStringLiteral("IsStatusNotifierHostRegistered"))
        .toBool();
}

void StatusNotifierArea::Activate(const QString& item)
{
    // Splitting ":1.5/StatusNotifierItem" at the first slash gives service ":1.5" and path
    // "/StatusNotifierItem".
    const int slash = item.indexOf(QLatin1Char('/'));
    QDBusConnection(connection_)
        .asyncCall(QDBusMessage::createMethodCall(item.left(slash), item.mid(slash), QStringLiteral("org.kde.StatusNotifierItem"),
                                                  QStringLiteral("Activate"))
                   << 0 << 0);
}

QStringList StatusNotifierArea::OpenMenu(const QString& item)
{
    // Cleared first so that a failed open leaves no ids of an earlier menu for ChooseFromMenu.
    menuIds_.clear();
    const QDBusConnection bus(connection_);
    const int slash = item.indexOf(QLatin1Char('/'));
    const QString service = item.left(slash);
    const QString menu =
        BusProperty(bus, service, item.mid(slash), QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu"))
            .value<QDBusObjectPath>()
            .path();
    // No Menu property, or the "/NO_DBUSMENU" path, means there is no menu to show.
    if (menu.isEmpty() || menu == QLatin1String("/NO_DBUSMENU"))
        return {};
    const QString dbusmenu = QStringLiteral("com.canonical.dbusmenu");
    // The panels wait for its answer (a while) before they show the menu.
    if (bus.call(QDBusMessage::createMethodCall(service, menu, dbusmenu, QStringLiteral("AboutToShow")) << 0, QDBus::Block, 3000)
            .type() != QDBusMessage::ReplyMessage)
        return {};
    // Asks for the layout from the root item (0), to any depth (-1), with all properties (empty
    // list).
    const QDBusMessage layout =
        bus.call(QDBusMessage::createMethodCall(service, menu, dbusmenu, QStringLiteral("GetLayout")) << 0 << -1 << QStringList(),
                 QDBus::Block, 3000);
    if (layout.type() != QDBusMessage::ReplyMessage || layout.arguments().size() != 2)
        return {};
    // (revision, (id, properties, [children as variants]))
    const QDBusArgument root = layout.arguments().at(1).value<QDBusArgument>();
    // id and properties are filled first by the root and then overwritten by each child.
    int id = 0;
    QVariantMap properties;
    QStringList entries;
    root.beginStructure();
    root >> id >> properties;
    root.beginArray();
    // Only the root's direct children become entries; each grandchild is read and dropped so the
    // stream reaches the end of its array.
    while (!root.atEnd()) {
        QDBusVariant child;
        root >> child;
        const QDBusArgument entry = child.variant().value<QDBusArgument>();
        entry.beginStructure();
        entry >> id >> properties;
        entry.beginArray();
        while (!entry.atEnd()) {
            QDBusVariant grandChild;
            entry >> grandChild;
        }
        entry.endArray();
        entry.endStructure();
        // A missing "visible" or "enabled" counts as true; a hidden entry gets neither a line nor
        // an id.
        if (!properties.value(QStringLiteral("visible"), true).toBool())
            continue;
        if (properties.value(QStringLiteral("type")).toString() == QLatin1String("separator")) {
            entries << QStringLiteral("---");
            continue;
        }
        const QString label = properties.value(QStringLiteral("label")).toString();
        // A later entry with the same label replaces the id of an earlier one.
        menuIds_[label] = id;
        // A disabled entry "Save" is listed as "(Save)".
        entries << (properties.value(QStringLiteral("enabled"), true).toBool() ? label : QLatin1Char('(') + label + QLatin1Char(')'));
    }
    root.endArray();
    root.endStructure();
    return entries;
}

void StatusNotifierArea::ChooseFromMenu(const QString& item, const QString& label)
{
    const int slash = item.indexOf(QLatin1Char('/'));
    const QDBusConnection bus(connection_);
    const QString menu =
        BusProperty(bus, item.left(slash), item.mid(slash), QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu"))
            .value<QDBusObjectPath>()
            .path();
    // Only labels listed by the last OpenMenu have ids; separators and hidden entries never do.
    const auto id = menuIds_.find(label);
    if (menu.isEmpty() || id == menuIds_.end())
        return;
    // The event is "clicked" on that id, with a variant holding 0 as its data and 0 as its
    // timestamp.
    bus.asyncCall(QDBusMessage::createMethodCall(item.left(slash), menu, QStringLiteral("com.canonical.dbusmenu"),
                                                 QStringLiteral("Event"))
                  << id->second << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u);
}

bool StatusNotifierArea::ItemAnswers(const QString& item, int timeoutMs)
{
    const int slash = item.indexOf(QLatin1Char('/'));
    // The Id property serves only as a question; a valid value within timeoutMs is the answer that
    // counts.
    return BusProperty(QDBusConnection(connection_), item.left(slash), item.mid(slash), QStringLiteral("org.kde.StatusNotifierItem"),
                       QStringLiteral("Id"), timeoutMs)
        .isValid();
}

} // namespace desktop

#include "StatusNotifierArea.moc"
