/*
 * Runs a throwaway X desktop for tests and the program under test inside it. Processes forks every
 * child into one process group and tracks their pids and exit statuses. DesktopSession owns a
 * temporary folder that serves as home, config, runtime and program folder. Its constructor brings
 * things up in order: display, window manager, then tray, bus or panel as the options ask, keeping
 * the first failure in error_. Tests then drive input through xdotool, inspect windows through
 * XConnection and walk the AT-SPI tree over named bus connections. The destructor ends everything
 * and fails the test when the program's log holds sanitizer reports.
 */
#include "desktop/DesktopSession.h"
#include "platform/SqlLite.h"
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace desktop {

// Checks the condition before the deadline, so a condition already true succeeds even with a zero
// timeout. Between tries it runs pending Qt events, so D-Bus replies and timers still arrive, then
// sleeps 25 ms.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(25);
    }
}

// ---------------------------------------------------------------------------------------------
// Processes

pid_t Processes::Start(const QStringList& argv, const QStringList& environment, const QString& log, int keepFd,
                       int inputFd, const QString& workDir)
{
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An entry "-NAME" removes a variable; any other entry sets the part before the first '=' to
    // the rest, so "A=b=c" sets A to "b=c". Later entries win over earlier ones, which lets
    // callers append overrides to a base list.
    for (const QString& e : environment) {
        if (e.startsWith(QLatin1Char('-')))
            env.remove(e.mid(1));
        else
            env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    }
    // The QByteArrays own the bytes that argp and envp point into, so both vectors must stay alive
    // and unresized until exec.
    std::vector<QByteArray> args, vars;
    for (const QString& a : argv)
        args.push_back(a.toLocal8Bit());
    for (const QString& v : env.toStringList())
        vars.push_back(v.toLocal8Bit());
    std::vector<char*> argp, envp;
    for (QByteArray& a : args)
        argp.push_back(a.data());
    // exec needs both arrays to end with a null pointer.
    argp.push_back(nullptr);
    for (QByteArray& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    const QByteArray logPath = log.toLocal8Bit();
    const QByteArray dir = workDir.toLocal8Bit();
    // Copied before fork for the child; 0 makes the first child leader of a new group through
    // setpgid(0, 0).
    const pid_t group = group_;

    const pid_t pid = fork();
    if (pid == 0) {
        // Both child and parent call setpgid, so the child is in the group whichever of them runs
        // first.
        setpgid(0, group);
        // A failed chdir exits with 127, the same code as a failed exec, so Status reports both
        // alike.
        if (!dir.isEmpty() && chdir(dir.constData()) != 0)
            _exit(127);
        // If the log cannot be opened, the child keeps the test's own stdout and stderr.
        const int out = open(logPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        // Standard input is the caller's descriptor or /dev/null. dup2 gives descriptor 0 no
        // close-on-exec flag, so a pipe end made with O_CLOEXEC still survives as stdin.
        const int in = inputFd >= 0 ? inputFd : open("/dev/null", O_RDONLY);
        if (in >= 0)
            dup2(in, 0);
        // The pipes here are made with O_CLOEXEC; clearing the flag lets exactly this descriptor
        // survive exec, so a server can write to it by number.
        if (keepFd >= 0)
            fcntl(keepFd, F_SETFD, 0);
        execvpe(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    // Fork failure returns -1 and nothing is tracked; callers test for a positive pid.
    if (pid < 0)
        return -1;
    // The first child started becomes the group leader, and every later child joins that group, so
    // EndAll can signal them all at once.
    if (!group_)
        group_ = pid;
    setpgid(pid, group_);
    pids_.push_back(pid);
    return pid;
}

// Answers false for pids it does not track, including -1. A finished child is reaped here, its raw
// wait status is kept for Status and its pid is dropped, so later calls return false at once.
bool Processes::Running(pid_t pid)
{
    if (std::find(pids_.begin(), pids_.end(), pid) == pids_.end())
        return false;
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == 0)
        return true;
    // If waitpid fails instead of returning the pid, -1 is stored as the status.
    statuses_[pid] = ended == pid ? status : -1;
    pids_.erase(std::remove(pids_.begin(), pids_.end(), pid), pids_.end());
    return false;
}

// Sends SIGTERM and polls Running for up to 3 s. If the child is still alive, it sends SIGKILL and
// reaps it with a blocking wait. Untracked or already reaped pids return at once.
void Processes::End(pid_t pid)
{
    if (!Running(pid))
        return;
    kill(pid, SIGTERM);
    if (!WaitFor([&] { return !Running(pid); }, 3000)) {
        kill(pid, SIGKILL);
        int status = 0;
        statuses_[pid] = waitpid(pid, &status, 0) == pid ? status : -1;
        pids_.erase(std::remove(pids_.begin(), pids_.end(), pid), pids_.end());
    }
}

// Gives -1 for a pid that was never reaped, whether running or unknown, and for a failed reap.
// Otherwise it gives the raw waitpid status, to be decoded with the WIFEXITED family.
int Processes::Status(pid_t pid) const
{
    const auto it = statuses_.find(pid);
    return it == statuses_.end() ? -1 : it->second;
}

// Ends children from the back of the list, in reverse start order, so the display started first
// goes last. group_ is reset so the next Start opens a new group.
void Processes::EndAll()
{
    while (!pids_.empty())
        End(pids_.back());
    // What the bus started on demand (the accessibility bus and registry) is in the group too.
    if (group_ > 0)
        kill(-group_, SIGKILL);
    group_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Accessibility: the objects of the program on the accessibility bus

namespace {

// An AT-SPI object reference: the bus name that owns the object and its object path, sent on the
// wire as a structure of string and object path.
struct AccessibleRef {
    QString service;
    QDBusObjectPath path;
};

// Field order must match the wire structure; this and the extractor below let qdbus_cast build
// QList<AccessibleRef> from GetChildren replies.
QDBusArgument& operator<<(QDBusArgument& a, const AccessibleRef& r)
{
    a.beginStructure();
    a << r.service << r.path;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, AccessibleRef& r)
{
    a.beginStructure();
    a >> r.service >> r.path;
    a.endStructure();
    return a;
}

} // namespace
} // namespace desktop

// Lets QVariant and qDBusRegisterMetaType handle the type; the constructor registers it before any
// cast.
Q_DECLARE_METATYPE(desktop::AccessibleRef)

namespace desktop {
namespace {

// The test's connections to a session's buses go by name: one pair per desktop, so that a session
// that starts while the last one is still ending gets connections of its own.
QString connectionName(const char* bus, const QString& display)
{
    // Bus "a11y" and display ":5" give the fixed prefix followed by "a11y:5". The desktop is part
    // of the name, so sessions on different displays never share a named connection.
    return QStringLiteral("verbanto-%1%2").arg(QLatin1String(bus), display);
}

// kStateFocused and kStateShowing are bit positions in the first 32-bit word of the state set that
// GetState returns.
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
constexpr uint kStateFocused = 12;
constexpr uint kStateShowing = 25;

// A blocking call with a 3 s limit; callers read the reply's arguments and give a neutral value
// when there are none.
QDBusMessage callAccessible(const QDBusConnection& bus, const AccessibleRef& node, const QString& method,
                            const QVariantList& args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(node.service, node.path.path(), kAccessible, method);
    m.setArguments(args);
    return bus.call(m, QDBus::Block, 3000);
}

// Returns an empty list on an error reply or a reply without arguments, which also ends any
// recursion through this node.
QList<AccessibleRef> children(const QDBusConnection& bus, const AccessibleRef& node)
{
    const QDBusMessage reply = callAccessible(bus, node, QStringLiteral("GetChildren"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qdbus_cast<QList<AccessibleRef>>(reply.arguments().at(0));
}

// Name is a property, not a method, so it is read through Properties.Get and unwrapped from its
// variant; the result is empty on error.
QString name(const QDBusConnection& bus, const AccessibleRef& node)
{
    QDBusMessage m = QDBusMessage::createMethodCall(node.service, node.path.path(),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    m << kAccessible << QStringLiteral("Name");
    const QDBusMessage reply = bus.call(m, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qdbus_cast<QDBusVariant>(reply.arguments().at(0)).variant().toString();
}

// Returns the role name string from GetRoleName, or empty when the reply has no arguments.
QString role(const QDBusConnection& bus, const AccessibleRef& node)
{
    const QDBusMessage reply = callAccessible(bus, node, QStringLiteral("GetRoleName"));
    return reply.arguments().isEmpty() ? QString() : reply.arguments().at(0).toString();
}

// True only when the first state word has the showing bit set; a missing or empty state list
// counts as not showing.
bool showing(const QDBusConnection& bus, const AccessibleRef& node)
{
    const QDBusMessage reply = callAccessible(bus, node, QStringLiteral("GetState"));
    if (reply.arguments().isEmpty())
        return false;
    const QList<uint> states = qdbus_cast<QList<uint>>(reply.arguments().at(0));
    return !states.isEmpty() && (states.at(0) & (1u << kStateShowing));
}

// Reads both bits from a single GetState reply, saving one round trip per node in collectShown.
bool focused(const QDBusConnection& bus, const AccessibleRef& node, bool* isShowing)
{
    const QDBusMessage reply = callAccessible(bus, node, QStringLiteral("GetState"));
    const QList<uint> states = reply.arguments().isEmpty() ? QList<uint>() : qdbus_cast<QList<uint>>(reply.arguments().at(0));
    *isShowing = !states.isEmpty() && (states.at(0) & (1u << kStateShowing));
    return !states.isEmpty() && (states.at(0) & (1u << kStateFocused));
}

// Returns a null QRect on an error reply, so callers can tell a failed call from a real box.
QRect place(const QDBusConnection& bus, const AccessibleRef& node)
{
    QDBusMessage m = QDBusMessage::createMethodCall(node.service, node.path.path(), QStringLiteral("org.a11y.atspi.Component"),
                                                    QStringLiteral("GetExtents"));
    m << uint(0);   // on the screen
    const QDBusMessage reply = bus.call(m, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // The structure is not registered as a type, so it arrives as a raw QDBusArgument and is read
    // field by field: x, y, width, height.
    const QDBusArgument box = reply.arguments().at(0).value<QDBusArgument>();
    int x = 0, y = 0, w = 0, h = 0;
    box.beginStructure();
    box >> x >> y >> w >> h;
    box.endStructure();
    return QRect(x, y, w, h);
}

// Walks depth first and records each node before its children. A node that is not showing is
// dropped together with its whole subtree. Children are visited only while depth is below 12, so
// nodes at depths 0 to 12 can be listed. Each listed node costs five bus calls.
void collectShown(const QDBusConnection& bus, const AccessibleRef& node, int depth,
                  std::vector<DesktopSession::Accessible>& out)
{
    bool isShowing = false;
    const bool hasFocus = focused(bus, node, &isShowing);
    if (!isShowing)
        return;
    out.push_back({role(bus, node), name(bus, node), place(bus, node), hasFocus});
    if (depth < 12)
        for (const AccessibleRef& child : children(bus, node))
            collectShown(bus, child, depth + 1, out);
}

// Unlike collectShown, this also descends through nodes that are not showing. The && order fetches
// the name and state only after the role matches. Nodes at depths 0 to 13 are checked, since the
// depth test comes after the node's own test.
bool findShown(const QDBusConnection& bus, const AccessibleRef& node, const QString& wantedRole, const QString& wantedName,
               int depth)
{
    if (role(bus, node) == wantedRole && name(bus, node) == wantedName && showing(bus, node))
        return true;
    if (depth > 12)
        return false;
    for (const AccessibleRef& child : children(bus, node))
        if (findShown(bus, child, wantedRole, wantedName, depth + 1))
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The session

DesktopSession::DesktopSession(Options options) : options_(options)
{
    // Both types must be registered before the first qdbus_cast on a GetChildren reply.
    qDBusRegisterMetaType<AccessibleRef>();
    qDBusRegisterMetaType<QList<AccessibleRef>>();
    // The folder and everything the processes wrote into it are removed when dir_ is destroyed.
    dir_ = std::make_unique<QTemporaryDir>();
    if (!dir_->isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    // These become HOME, XDG_RUNTIME_DIR and XDG_CONFIG_HOME in baseEnvironment, and "program"
    // holds the database and is the program's working folder.
    for (const char* sub : {"home", "runtime", "config", "program"})
        QDir(dir_->path()).mkpath(QLatin1String(sub));
    // Mode 0700, as the XDG base directory rules require of a runtime directory.
    QFile::setPermissions(dir_->path() + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString schemaError;
    // The database is created fresh from the schema file before any process starts, so each
    // session begins from the same empty data.
    if (!platform::CreateDatabaseFile(DbFile(), platform::ReadTextFile(QStringLiteral(VERBANTO_SCHEMA)), &schemaError)) {
        error_ = QStringLiteral("database: ") + schemaError;
        return;
    }
    const bool panel = options_.panel != Panel::None;
    // Short-circuits left to right: the bus starts only if the desktop came up and the
    // accessibility, bus or panel option asks for it, and the panel only if the bus came up.
    // startDesktop and startBus set error_ themselves.
    if (startDesktop() && (options_.accessibility || options_.bus || panel) && startBus() && panel && !StartPanel())
        error_ = QStringLiteral("the panel did not start");
}

// Closes the xdotool pipe and drops both X connections before the X server they use is ended. It
// then ends all processes, checks the log and removes the named bus connections.
DesktopSession::~DesktopSession()
{
    if (hand_ >= 0)
        close(hand_);
    x_.reset();
    probe_.reset();
    processes_.EndAll();
    // A program built with the sanitizers writes what they found into its output.
    const QString log = ProgramLog();
    // Any one of these markers adds a failure carrying the whole program log.
    for (const char* finding : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        if (log.contains(QLatin1String(finding)))
            ADD_FAILURE() << "the program under test: " << log.toStdString();
    // The named connections exist only when startBus got an address.
    if (!busAddress_.isEmpty()) {
        QDBusConnection::disconnectFromBus(connectionName("a11y", display_));
        QDBusConnection::disconnectFromBus(connectionName("session", display_));
    }
}

// Entries use the Processes::Start format, where "-NAME" removes a variable. The result depends on
// when it is called: a process started before busAddress_ is set, including the bus itself, gets
// the path of a socket that does not exist.
QStringList DesktopSession::baseEnvironment() const
{
    const QString root = dir_->path();
    return {QStringLiteral("DISPLAY=") + display_,
            QStringLiteral("HOME=") + root + QStringLiteral("/home"),
            QStringLiteral("XDG_RUNTIME_DIR=") + root + QStringLiteral("/runtime"),
            QStringLiteral("XDG_CONFIG_HOME=") + root + QStringLiteral("/config"),
            QStringLiteral("XDG_CACHE_HOME=") + root + QStringLiteral("/home/.cache"),
            // Whatever the machine's own language and desktop, nothing of them reaches the test.
            QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("LANG=C.UTF-8"), QStringLiteral("-LANGUAGE"),
            QStringLiteral("-QT_QPA_PLATFORM"), QStringLiteral("-QT_QPA_PLATFORMTHEME"), QStringLiteral("-XDG_CURRENT_DESKTOP"),
            QStringLiteral("-DESKTOP_SESSION"), QStringLiteral("-SESSION_MANAGER"), QStringLiteral("-AT_SPI_BUS_ADDRESS"),
            // No bus unless asked for: then the program has no desktop notifications either.
            QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") +
                (busAddress_.isEmpty() ? QStringLiteral("unix:path=") + root + QStringLiteral("/no-bus") : busAddress_)};
}

namespace {
// Reads one line a starting server writes to the pipe (display number, bus address).
QString readLine(int fd, int timeoutMs)
{
    // Reads one byte at a time so nothing past the newline is consumed. It returns empty on
    // timeout, error or end of file, and trims the line, so "5\n" becomes "5".
    QByteArray line;
    QDeadlineTimer deadline(timeoutMs);
    while (!line.endsWith('\n')) {
        pollfd p{fd, POLLIN, 0};
        // remainingTime is 0 once the deadline passes; the floor of 1 ms gives one short final
        // poll, which then returns 0 and ends the read.
        const int r = poll(&p, 1, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        if (r <= 0)
            return {};
        char c;
        if (read(fd, &c, 1) != 1)
            return {};
        line += c;
    }
    return QString::fromLocal8Bit(line).trimmed();
}

// A server started with a pipe to tell where it listens: the line it writes, empty on failure.
QString startWithPipe(Processes& processes, QStringList argv, const QString& fdPlaceholder, const QStringList& env,
                      const QString& log)
{
    // Made with O_CLOEXEC so that only the write end, named as keepFd, survives in the child. The
    // placeholder becomes the descriptor number, so "--print-address=@FD@" turns into e.g.
    // "--print-address=7".
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    argv.replaceInStrings(fdPlaceholder, QString::number(fds[1]));
    const pid_t pid = processes.Start(argv, env, log, fds[1]);
    // The parent closes its write end, so a child that dies without writing yields end of file
    // instead of a 10 s wait.
    close(fds[1]);
    const QString line = pid > 0 ? readLine(fds[0], 10000) : QString();
    close(fds[0]);
    return line;
}
} // namespace

// --nofork keeps dbus-daemon itself as the tracked child, so End and EndAll reach it. The printed
// address is returned, or empty on failure.
QString StartSessionBus(Processes& processes, const QStringList& environment, const QString& log, const QString& configFile)
{
    return startWithPipe(processes,
                         {QStringLiteral("dbus-daemon"),
                          configFile.isEmpty() ? QStringLiteral("--session") : QStringLiteral("--config-file=") + configFile,
                          QStringLiteral("--nofork"), QStringLiteral("--print-address=@FD@")},
                         QStringLiteral("@FD@"), environment, log);
}

// The config has no service directories, so this bus starts nothing on demand. Its socket goes
// into the folder, and the policy lets any client own any name and send to anyone. The empty list
// means the daemon gets the test's own environment unchanged.
QString StartBareSessionBus(Processes& processes, const QString& folder, const QString& log)
{
    QFile config(folder + QStringLiteral("/bus.conf"));
    // A config file that cannot be written gives the same empty result as a bus that did not
    // start.
    if (!config.open(QIODevice::WriteOnly))
        return {};
    config.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)").arg(folder).toUtf8());
    config.close();
    return StartSessionBus(processes, {}, log, config.fileName());
}

// Returns an invalid QVariant on an error reply or timeout; otherwise the property value unwrapped
// from its D-Bus variant.
QVariant BusProperty(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                     const QString& name, int timeoutMs)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << interface << name;
    const QDBusMessage reply = bus.call(get, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().at(0).value<QDBusVariant>().variant();
}

// -displayfd makes Xvfb pick a free display itself and write its number to the pipe, so parallel
// sessions do not collide. TCP is turned off, so clients reach it only by local socket.
bool DesktopSession::startDesktop()
{
    const QString logs = dir_->path() + QStringLiteral("/");
    const QString number = startWithPipe(processes_,
                                         {QStringLiteral("Xvfb"), QStringLiteral("-displayfd"), QStringLiteral("@FD@"),
                                          QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                                         QStringLiteral("@FD@"), {}, logs + QStringLiteral("xvfb.log"));
    if (number.isEmpty()) {
        error_ = QStringLiteral("Xvfb did not start");
        return false;
    }
    // A written number "5" becomes display ":5", used in DISPLAY and in the connection names.
    display_ = QLatin1Char(':') + number;
    x_ = std::make_unique<XConnection>(display_);
    if (!x_->Ok()) {
        error_ = QStringLiteral("no connection to ") + display_;
        return false;
    }
    if (!StartWindowManager()) {
        error_ = QStringLiteral("openbox did not start");
        return false;
    }
    // A panel brings its own notification area, so trayer runs only without one.
    if (options_.tray && options_.panel == Panel::None && !StartTray()) {
        error_ = QStringLiteral("trayer did not start");
        return false;
    }
    return true;
}

// Ready once some client owns the tray selection of screen 0. If trayer fails to start, the wait
// simply times out.
bool DesktopSession::StartTray()
{
    tray_ = processes_.Start({QStringLiteral("trayer")}, baseEnvironment(), dir_->path() + QStringLiteral("/trayer.log"));
    return WaitFor([&] { return x_->SelectionOwned(QStringLiteral("_NET_SYSTEM_TRAY_S0")); });
}

// std::exchange leaves tray_ at -1, so PauseTray signals nothing afterwards; End ignores -1.
void DesktopSession::EndTray()
{
    processes_.End(std::exchange(tray_, -1));
}

namespace {
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");

// Scans /usr/lib's subfolders in entryList's name order and returns the first executable
// notification daemon found. With none found, the Start below gets an empty program and the wait
// for the name times out.
QString xfceNotificationServer()
{
    for (const QString& arch : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString server = QStringLiteral("/usr/lib/") + arch + QStringLiteral("/xfce4/notifyd/xfce4-notifyd");
        if (QFileInfo(server).isExecutable())
            return server;
    }
    return {};
}
} // namespace

// The panel settings are copied only when absent, so a restarted panel keeps any change a test
// made. The notification server starts only while notificationServer_ is negative, so a restart
// reuses the running one. The panel counts as up once the watcher is on the bus and reports a host
// registered, within 20 s.
bool DesktopSession::StartPanel()
{
    const bool xfce = options_.panel == Panel::Xfce;
    const QString root = dir_->path();
    const QString settings = root + (xfce ? QStringLiteral("/config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml")
                                          : QStringLiteral("/config/lxqt/panel.conf"));
    QDir().mkpath(QFileInfo(settings).path());
    if (!QFile::exists(settings) &&
        !QFile::copy(QStringLiteral(VERBANTO_PANELS) + (xfce ? QStringLiteral("/xfce4-panel.xml") : QStringLiteral("/lxqt-panel.conf")),
                     settings))
        return false;
    const QDBusConnection bus(connectionName("session", display_));
    // False while the connection has no bus interface, which is the case when it is not connected.
    const auto onBus = [&](const QString& name) { return bus.interface() && bus.interface()->isServiceRegistered(name); };
    if (xfce && notificationServer_ < 0) {
        notificationServer_ = processes_.Start({xfceNotificationServer()}, baseEnvironment(), root + QStringLiteral("/notifyd.log"));
        if (!WaitFor([&] { return onBus(kNotifications); }))
            return false;
    }
    panel_ = processes_.Start(xfce ? QStringList{QStringLiteral("xfce4-panel"), QStringLiteral("--disable-wm-check")}
                                   : QStringList{QStringLiteral("lxqt-panel")},
                              baseEnvironment() << QStringLiteral("XDG_CURRENT_DESKTOP=") + (xfce ? QStringLiteral("XFCE") : QStringLiteral("LXQt")),
                              root + QStringLiteral("/panel.log"));
    // The program is to find the area with its host at its start.
    return WaitFor([&] {
        // The property is read only once the watcher's name is owned, so no call goes to a missing
        // service.
        return onBus(kWatcher) &&
               BusProperty(bus, kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher, QStringLiteral("IsStatusNotifierHostRegistered"))
                   .toBool();
    }, 20000);
}

void DesktopSession::EndPanel()
{
    processes_.End(std::exchange(panel_, -1));
}

namespace {
// Xfce's notification area is a plugin in a process of its own, with its own window in the bar
// and its own menus.
const char* panelClass(DesktopSession::Panel panel)
{
    // Class names of the window that holds the notification area for each panel.
    return panel == DesktopSession::Panel::Xfce ? "Wrapper-2.0" : "lxqt-panel";
}
} // namespace

// The loop keeps the last matching window. For LXQt, a 1280x32 bar gives the icon box (1248, 0,
// 32, 32), translated to screen coordinates. The box counts as drawn only with at least 8 distinct
// colours; otherwise a null rect is returned.
QRect DesktopSession::PanelIcon()
{
    // LXQt keeps the icon at the right end of its bar, a square as high as the bar; Xfce in the
    // window of its notification area, the only icon there.
    WindowInfo area;
    for (const WindowInfo& w : WindowsOfClass(QLatin1String(panelClass(options_.panel))))
        if (!w.overrideRedirect && (options_.panel == Panel::Xfce ? w.embedded : w.geometry.width() >= 640))
            area = w;
    if (!area.id)
        return {};
    const int side = area.geometry.height();
    const QRect icon = options_.panel == Panel::Xfce ? QRect(QPoint(0, 0), area.geometry.size())
                                                     : QRect(area.geometry.width() - side, 0, side, side);
    // Shown once the place has a picture, not the plain bar.
    const QImage shot = Grab(area.id).copy(icon);
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            colours.insert(shot.pixel(x, y));
    return colours.size() >= 8 ? icon.translated(area.geometry.topLeft()) : QRect();
}

// Returns the first override-redirect window of the panel's class that is wider than 64 px, at
// least 60 px tall and not a tooltip; empty if none.
WindowInfo DesktopSession::PanelMenu()
{
    for (const WindowInfo& w : WindowsOfClass(QLatin1String(panelClass(options_.panel))))
        if (w.overrideRedirect && w.geometry.width() > 64 && w.geometry.height() >= 60 &&
            !Atoms(w.id, QStringLiteral("_NET_WM_WINDOW_TYPE")).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP")))
            return w;
    return {};
}

// Both must hold on one try: WM_S0 is owned and the probe connection sees the manager finish
// within 250 ms.
bool DesktopSession::StartWindowManager()
{
    windowManager_ = processes_.Start({QStringLiteral("openbox")}, baseEnvironment(), dir_->path() + QStringLiteral("/openbox.log"));
    // Up once it answers: a window mapped while it still takes over the screen may never show.
    return WaitFor([&] { return x_->SelectionOwned(QStringLiteral("WM_S0")) && WindowManagerDone(250); });
}

// Waits for WM_S0 to be released, so a manager started next can take the selection.
void DesktopSession::EndWindowManager()
{
    processes_.End(std::exchange(windowManager_, -1));
    WaitFor([&] { return !x_->SelectionOwned(QStringLiteral("WM_S0")); });
}

// A full session bus, able to start services with the base environment, is used when accessibility
// or Xfce needs it; otherwise the bare bus. The accessibility bus then gets its own named
// connection. Any process the bus starts on demand is untracked and is ended only by the group
// kill in EndAll.
bool DesktopSession::startBus()
{
    const QString log = dir_->path() + QStringLiteral("/dbus.log");
    // Xfce's panel reads its settings through a service the bus starts, with the bus's environment.
    busAddress_ = options_.accessibility || options_.panel == Panel::Xfce ? StartSessionBus(processes_, baseEnvironment(), log)
                                                                         : StartBareSessionBus(processes_, dir_->path(), log);
    if (busAddress_.isEmpty()) {
        error_ = QStringLiteral("dbus-daemon did not start");
        return false;
    }
    QDBusConnection session = QDBusConnection::connectToBus(busAddress_, connectionName("session", display_));
    if (!options_.accessibility)
        return true;
    // The accessibility bus comes up on the first question for it; the program finds it running.
    const QDBusMessage reply = session.call(QDBusMessage::createMethodCall(
                                                QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
                                            QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        error_ = QStringLiteral("no accessibility bus: ") + reply.errorMessage();
        return false;
    }
    // The address from GetAddress becomes the "a11y" connection that AccessibleShown and
    // AccessibleWindows look up by name.
    QDBusConnection::connectToBus(reply.arguments().at(0).toString(), connectionName("a11y", display_));
    return true;
}

// Inside the program folder, which is also the program's working folder.
QString DesktopSession::DbFile() const { return dir_->path() + QStringLiteral("/program/orvendale.db3"); }

// Runs one statement on a connection that lasts only this call; neither result nor error is
// returned.
void DesktopSession::Sql(const QString& statement)
{
    platform::SqlLiteConnection c;
    c.OpenDatabase(DbFile(), QString());
    c.Execute(statement);
}

// The default executable is copied into the program folder once; an existing copy is kept. The
// caller's environment comes after the base one, so its entries win: "-LANG" drops the base LANG.
bool DesktopSession::StartProgram(const QStringList& arguments, const QStringList& environment)
{
    QString exe = otherProgram_;
    if (exe.isEmpty()) {
        exe = dir_->path() + QStringLiteral("/program/GestioneVerbanto");
        if (!QFile::exists(exe) && !QFile::copy(QStringLiteral(VERBANTO_PROGRAM), exe))
            return false;
    }
    QStringList env = baseEnvironment() + environment;
    if (options_.accessibility)
        env << QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
    // In its own folder: whatever a user types as a relative path lands there.
    program_ = processes_.Start(QStringList{exe} + arguments, env, dir_->path() + QStringLiteral("/program.log"), -1, -1,
                                dir_->path() + QStringLiteral("/program"));
    // True only if fork succeeded; an exec failure shows later as exit code 127 in ProgramStatus.
    return program_ > 0;
}

bool DesktopSession::ProgramRunning() { return program_ > 0 && processes_.Running(program_); }

// -1 while the program runs or was never reaped; afterwards the raw wait status.
int DesktopSession::ProgramStatus() { return ProgramRunning() ? -1 : processes_.Status(program_); }

// The loop runs at least once even with a zero timeout. A program that has ended counts as
// answering. The target is the given window, else the tray icon, else the first ordinary top-level
// window. Only the first ping's number is awaited, for at most 500 ms or the time left per round.
// Without any target it sleeps 100 ms and looks again.
bool DesktopSession::ProgramAnswers(int timeoutMs, unsigned long window)
{
    if (!probe_)
        probe_ = std::make_unique<XConnection>(display_);
    // The icon lives as long as the program; the windows come and go. A ping to a window that
    // just went gets no answer: so it is sent again, to what is there then, every half second.
    QDeadlineTimer deadline(timeoutMs);
    long first = 0;
    do {
        if (!ProgramRunning())
            return true;
        // The loop below sets target only while it is still zero, so it takes the first normal
        // window in list order.
        unsigned long target = window ? window : TrayIcon().id;
        for (const WindowInfo& w : ProgramWindows())
            if (!target && !w.overrideRedirect && !w.embedded)
                target = w.id;
        if (target) {
            const long number = probe_->Ping(target);
            if (!first)
                first = number;
        }
        if (first && probe_->Pong(first, static_cast<int>(std::min<qint64>(500, deadline.remainingTime()))))
            return true;
        if (!first)
            QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}

// Fails at once if a holder still runs. The old log is removed first so a "held" from an earlier
// hold is not read again. The wait ends when the holder reports holding or has already exited;
// only a report counts as success.
bool DesktopSession::HoldDatabase(int ms)
{
    if (DatabaseHeld())
        return false;
    // This very test program, in its part that only holds the file; it says when it holds it.
    const QString log = dir_->path() + QStringLiteral("/holder.log");
    QFile::remove(log);
    holder_ = processes_.Start({QCoreApplication::applicationFilePath(), QStringLiteral("--hold-database"), DbFile(),
                                QString::number(ms)},
                               {}, log);
    if (holder_ <= 0)
        return false;
    const auto held = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("held");
    };
    return WaitFor([&] { return held() || !DatabaseHeld(); }) && held();
}

// Reaps the holder when it has finished, so a new hold can start afterwards.
bool DesktopSession::DatabaseHeld() { return holder_ > 0 && processes_.Running(holder_); }

// Empty until the program has written something or when the log cannot be opened.
QString DesktopSession::ProgramLog() const
{
    QFile f(dir_->path() + QStringLiteral("/program.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

// Uses the test's own environment plus DISPLAY, not baseEnvironment. After 10 s the process is
// killed. exitCode gets -1 for a crash or kill. Only standard output is returned.
QString DesktopSession::Run(const QString& program, const QStringList& arguments, int* exitCode) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QString DesktopSession::windowClass() const
{
    return otherClass_.isEmpty() ? QStringLiteral("GestioneVerbanto") : otherClass_;
}

// Takes effect on the next StartProgram and on every window lookup; empty values fall back to the
// defaults.
void DesktopSession::UseProgram(const QString& executable, const QString& windowClass)
{
    otherProgram_ = executable;
    otherClass_ = windowClass;
}

std::vector<WindowInfo> DesktopSession::ProgramWindows() { return WindowsOfClass(windowClass()); }

// Keeps only the program windows whose title matches exactly.
std::vector<WindowInfo> DesktopSession::WindowsNamed(const QString& name)
{
    std::vector<WindowInfo> out;
    for (const WindowInfo& w : ProgramWindows())
        if (w.name == name)
            out.push_back(w);
    return out;
}

bool DesktopSession::WaitForWindow(const QString& name)
{
    return WaitFor([&] { return !WindowsNamed(name).empty(); });
}

QStringList DesktopSession::Atoms(unsigned long id, const QString& property) { return x_->AtomProperty(id, property); }

std::vector<unsigned long> DesktopSession::Numbers(unsigned long id, const QString& property)
{
    return x_->NumberProperty(id, property);
}

// A stopped program answers no pings and draws nothing until SIGCONT.
void DesktopSession::PauseProgram(bool paused)
{
    if (program_ > 0)
        kill(program_, paused ? SIGSTOP : SIGCONT);
}

void DesktopSession::PauseTray(bool paused)
{
    if (tray_ > 0)
        kill(tray_, paused ? SIGSTOP : SIGCONT);
}

// True when the program has a tray icon, when x_->Listed reports anything for its class, or when
// it has a normal top-level window.
bool DesktopSession::WithinReach()
{
    if (TrayIcon().id || !x_->Listed(windowClass()).empty())
        return true;
    for (const WindowInfo& w : ProgramWindows())
        if (!w.overrideRedirect && !w.embedded)
            return true;
    return false;
}

// The first embedded program window no larger than 64x64.
WindowInfo DesktopSession::TrayIcon()
{
    for (const WindowInfo& w : ProgramWindows())
        if (w.embedded && w.geometry.width() <= 64 && w.geometry.height() <= 64)
            return w;
    return {};
}

namespace {
// A balloon: a tooltip window, taller than a tooltip's line.
bool isBalloon(DesktopSession& s, const WindowInfo& w)
{
    // A tooltip line is under 60 px tall, so the height test separates balloons from plain
    // tooltips.
    return w.overrideRedirect && w.geometry.height() >= 60 &&
           s.Atoms(w.id, QStringLiteral("_NET_WM_WINDOW_TYPE")).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP"));
}
} // namespace

// Matches a balloon whose horizontal span covers the icon's centre and whose bottom edge lies
// within one icon height of it. An icon 24x24 at (1250, 776) has centre (1261, 787); a balloon
// spanning x 1000 to 1279 with bottom 780 matches, since |780 - 787| = 7 <= 24.
WindowInfo DesktopSession::Balloon()
{
    // Shown, and where it stays: its arrow at the icon (it moves along when the icon is docked).
    const WindowInfo icon = TrayIcon();
    if (!icon.id)
        return {};
    const QPoint tip = icon.geometry.center();
    for (const WindowInfo& w : ProgramWindows())
        if (isBalloon(*this, w) && w.geometry.left() <= tip.x() && tip.x() <= w.geometry.right() &&
            std::abs(w.geometry.bottom() - tip.y()) <= icon.geometry.height())
            return w;
    return {};
}

// The first balloon of the program, wherever it stands.
WindowInfo DesktopSession::AnyBalloon()
{
    for (const WindowInfo& w : ProgramWindows())
        if (isBalloon(*this, w))
            return w;
    return {};
}

// Unlike PanelMenu there is no height limit: any override-redirect program window wider than 64 px
// that is not a tooltip.
WindowInfo DesktopSession::PopupMenu()
{
    for (const WindowInfo& w : ProgramWindows())
        if (w.overrideRedirect && w.geometry.width() > 64 &&
            !Atoms(w.id, QStringLiteral("_NET_WM_WINDOW_TYPE")).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP")))
            return w;
    return {};
}

// Each call starts one xdotool process with a 10 s limit.
void DesktopSession::MovePointer(const QPoint& at)
{
    Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

void DesktopSession::Click(const QPoint& at, int button, int count)
{
    // One connection for both, so the click comes where the pointer went.
    Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                    QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count),
                                    QStringLiteral("--delay"), QStringLiteral("100"), QString::number(button)});
}

// Split on single spaces, so "ctrl+s Return" gives two key arguments; a double space yields an
// empty argument.
void DesktopSession::Key(const QString& keys)
{
    Run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys.split(QLatin1Char(' ')));
}

// --sync makes xdotool wait until the change has taken effect before it exits.
void DesktopSession::Activate(unsigned long id)
{
    Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(id)});
}

void DesktopSession::Minimize(unsigned long id)
{
    Run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QStringLiteral("--sync"), QString::number(id)});
}

// Reads _NET_ACTIVE_WINDOW with window id 0 and returns 0 when the property is missing or empty.
unsigned long DesktopSession::ActiveWindow()
{
    const std::vector<unsigned long> active = Numbers(0, QStringLiteral("_NET_ACTIVE_WINDOW"));
    return active.empty() ? 0 : active.front();
}

QImage DesktopSession::Grab(unsigned long id) { return x_->Grab(id); }

// Starts one long-lived xdotool that reads commands from the pipe as standard input. A click is
// then a single write, with no process start between clickedAt_ and the click.
bool DesktopSession::startHand()
{
    // Should xdotool end, a click fails instead of ending the test.
    std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = processes_.Start({QStringLiteral("xdotool"), QStringLiteral("-")}, baseEnvironment(),
                                       dir_->path() + QStringLiteral("/xdotool.log"), -1, fds[0]);
    // The child has its own copy as stdin; the parent keeps only the write end.
    close(fds[0]);
    if (pid <= 0) {
        close(fds[1]);
        return false;
    }
    hand_ = fds[1];
    return true;
}

// Map watching starts before the click so a menu mapped at once is not missed. The time is taken
// just before the write. clicked_ is true only when the whole command was written; with SIGPIPE
// ignored, a dead xdotool makes the write fail instead.
void DesktopSession::ClickNow(int button)
{
    if (hand_ < 0 && !startHand())
        return;
    x_->WatchMaps();
    const QByteArray command = "click " + QByteArray::number(button) + '\n';
    clickedAt_ = std::chrono::steady_clock::now();
    clicked_ = write(hand_, command.constData(), command.size()) == command.size();
}

// Truncates the delay to whole milliseconds; -1 when no click went out or no menu was mapped in
// time.
int DesktopSession::MsToMenu(int timeoutMs)
{
    const double ms = MenuDelayMs(timeoutMs);
    return ms < 0 ? -1 : static_cast<int>(ms);
}

// Waits for the next menu of the program's class to be mapped and returns the time since the click
// in fractional milliseconds.
double DesktopSession::MenuDelayMs(int timeoutMs)
{
    if (!clicked_ || !x_->NextMenuMap(windowClass(), timeoutMs))
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - clickedAt_).count();
}

// True at once without a running xdotool. Commands run in order, so once the pointer stands on the
// mark, every earlier command is done. The mark shifts x by one: 101 becomes 100 and 100 becomes
// 101. The wait also needs no button to be held down.
bool DesktopSession::HandDone(int timeoutMs)
{
    if (hand_ < 0)
        return true;
    // One pixel aside, and back the next time: the pointer stays on what it was put on.
    const QPoint at = x_->Pointer();
    const QPoint mark(at.x() % 2 ? at.x() - 1 : at.x() + 1, at.y());
    const QByteArray command = "mousemove " + QByteArray::number(mark.x()) + ' ' + QByteArray::number(mark.y()) + '\n';
    if (write(hand_, command.constData(), command.size()) != command.size())
        return false;
    return WaitFor([&] {
        bool down = false;
        return x_->Pointer(&down) == mark && !down;
    }, timeoutMs);
}

// A second X connection, made on first use, for pings and window manager checks; the destructor
// drops it before the X server ends.
XConnection& DesktopSession::probe()
{
    if (!probe_)
        probe_ = std::make_unique<XConnection>(display_);
    return *probe_;
}

bool DesktopSession::WindowManagerDone(int timeoutMs) { return probe().WindowManagerDone(timeoutMs); }

// Looks for applications with the program's fixed accessible name, which UseProgram does not
// change, and searches each one for a showing node of that role and name.
bool DesktopSession::AccessibleShown(const QString& role, const QString& name)
{
    const QDBusConnection bus(connectionName("a11y", display_));
    if (!bus.isConnected())
        return false;
    const AccessibleRef root{QStringLiteral("org.a11y.atspi.Registry"),
                             QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    for (const AccessibleRef& app : children(bus, root))
        if (desktop::name(bus, app) == QLatin1String("GestioneVerbanto") && findShown(bus, app, role, name, 0))
            return true;
    return false;
}

// Gives one list of showing nodes for each top-level child of the program titled as asked, so
// several windows with the same title give several entries. A window with nothing showing is left
// out.
std::vector<std::vector<DesktopSession::Accessible>> DesktopSession::AccessibleWindows(const QString& title)
{
    std::vector<std::vector<Accessible>> windows;
    const QDBusConnection bus(connectionName("a11y", display_));
    if (!bus.isConnected())
        return windows;
    const AccessibleRef root{QStringLiteral("org.a11y.atspi.Registry"),
                             QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    for (const AccessibleRef& app : children(bus, root)) {
        if (desktop::name(bus, app) != QLatin1String("GestioneVerbanto"))
            continue;
        for (const AccessibleRef& window : children(bus, app)) {
            if (desktop::name(bus, window) != title)
                continue;
            std::vector<Accessible> shown;
            collectShown(bus, window, 0, shown);
            if (!shown.empty())
                windows.push_back(std::move(shown));
        }
    }
    return windows;
}

} // namespace desktop
