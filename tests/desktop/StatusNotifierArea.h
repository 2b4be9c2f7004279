#pragma once
// A notification area that speaks D-Bus, on a session bus of the test's own: a stand-in for the
// org.kde.StatusNotifierWatcher service and a host that registers with it, each a process of its
// own (this test program, started with --status-notifier-watcher or --status-notifier-host), so
// that either can end as a panel does. The test looks at them, and clicks the icons they know,
// through its own connection to the bus.
#include "desktop/DesktopSession.h"
#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <map>

namespace desktop {

// Runs this process as the stand-in its option names (until it is ended); -1 for any other
// command line.
int RunStatusNotifierStandIn(int argc, char** argv);

class StatusNotifierArea {
public:
    explicit StatusNotifierArea(const QString& busAddress);
    ~StatusNotifierArea();
    StatusNotifierArea(const StatusNotifierArea&) = delete;
    StatusNotifierArea& operator=(const StatusNotifierArea&) = delete;

    // Each start waits until the watcher is on the bus, or the host registered with it.
    bool StartWatcher();
    void EndWatcher();
    // The watcher stops answering (as a panel that hangs) or goes on.
    void PauseWatcher(bool paused);
    bool StartHost();
    void EndHost();

    // The icons registered with the watcher ("service/path"), and whether it has a host.
    QStringList Items();
    bool HostRegistered();
    // The host's left click on an icon.
    void Activate(const QString& item);
    // The host's right click where it shows the icon's menu itself (DBusMenu), as the panels do: it
    // tells the icon the menu opens (AboutToShow), then reads the entries: their labels, "---" for a
    // separator, in brackets one that can't be chosen. Empty when the icon exports no menu, or does not
    // answer the opening in time.
    QStringList OpenMenu(const QString& item);
    // The host's click on the entry with that label, in the menu opened last.
    void ChooseFromMenu(const QString& item, const QString& label);
    // Whether the icon's program answers a question within the time (its event loop runs): it
    // has then handled what this connection sent it before.
    bool ItemAnswers(const QString& item, int timeoutMs = 10000);
    // The test's connection to the bus, for services of the test's own.
    QDBusConnection Bus() const { return QDBusConnection(connection_); }

private:
    QString address_;
    QString connection_;
    Processes processes_;
    pid_t watcher_ = -1;
    pid_t host_ = -1;
    std::map<QString, int> menuIds_;   // of the menu opened last, by label
};

} // namespace desktop
