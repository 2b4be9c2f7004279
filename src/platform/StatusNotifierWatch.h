#pragma once
// Whether a notification area that speaks D-Bus is there: a host registered with the
// org.kde.StatusNotifierWatcher on the session bus. Qt shows its icon in such an area and tells
// nobody when the area goes or comes back; this asks the watcher again whenever it comes or goes
// or a host registers or leaves. Nothing waits on the bus: each answer counts when it comes.
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <functional>

namespace platform {

class StatusNotifierWatch : public QObject {
    Q_OBJECT
public:
    // Made once Qt has found a host: it starts with one.
    explicit StatusNotifierWatch(const QDBusConnection& bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    bool HostPresent() const { return hostPresent_; }
    std::function<void()> Changed;   // HostPresent changed

private slots:
    void ask();

private:
    QDBusConnection bus_;
    QDBusServiceWatcher owner_;
    bool hostPresent_ = true;
    quint64 asked_ = 0;   // answers to earlier questions are stale
};

} // namespace platform
