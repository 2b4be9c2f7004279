/*
 * Shows and withdraws desktop notifications through the freedesktop Notifications service over
 * D-Bus, with every call made asynchronously. Show sends Notify, and Close sends
 * CloseNotification. The server's ActionInvoked and NotificationClosed signals arrive in
 * actionInvoked and notificationClosed. id_ holds the server's id for the current notification and
 * is 0 while that id is unknown or nothing is shown. generation_ counts Show calls so that a late
 * reply to an earlier Show can be recognised. closeWhenKnown_ records a Close that arrived before
 * the id did. On the first Show the server's name is requested once, and one named server has its
 * user dismissal treated as a click.
 */
#include "platform/DesktopNotification.h"
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage call(const QString& method) { return QDBusMessage::createMethodCall(kService, kPath, kInterface, method); }
} // namespace

DesktopNotification::DesktopNotification(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus)
{
    // These signals concern every notification on the server, so the handlers compare the id they
    // receive with id_.
    bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint,QString)));
    bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(notificationClosed(uint,uint)));
}

bool DesktopNotification::ServerPresent(const QDBusConnection& bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(kService))
        return true;
    // A service the bus can start on demand counts as present too, not only one that is already
    // running.
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kService);
}

void DesktopNotification::Show(const QString& appName, const QString& title, const QString& text, const QString& iconName,
                               int timeoutMs)
{
    QDBusMessage notify = call(QStringLiteral("Notify"));
    // The "default" action is the click on the notification itself.
    notify << appName << id_ << iconName << title << text
           << QStringList{QStringLiteral("default"), QStringLiteral("Visualizza")} << QVariantMap() << timeoutMs;
    if (!serverAsked_) {
        serverAsked_ = true;
        auto* info = new QDBusPendingCallWatcher(bus_.asyncCall(call(QStringLiteral("GetServerInformation"))), this);
        connect(info, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<QString, QString, QString, QString> reply = *w;
            if (!reply.isError())
                serverKnown(reply.argumentAt<0>());
        });
    }
    // Example: two quick Show calls give generations 1 and 2, and when the reply to the first
    // arrives generation_ is already 2, so that reply is treated as stale.
    const quint64 generation = ++generation_;
    shown_ = true;
    // A new Show cancels a Close that was still waiting for its id.
    closeWhenKnown_ = false;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            // Only a failure of the latest Show clears shown_.
            if (generation == generation_)
                shown_ = false;
            return;
        }
        const uint id = reply.value();
        if (generation != generation_) {
            // A later notification is on its way: this one must not stay behind it.
            if (id != id_)
                bus_.asyncCall(call(QStringLiteral("CloseNotification")) << id);
            return;
        }
        id_ = id;
        if (closeWhenKnown_) {
            closeWhenKnown_ = false;
            Close();
        }
    });
}

void DesktopNotification::Close()
{
    // With nothing shown and no id, there is nothing to close.
    if (!shown_ && !id_)
        return;
    shown_ = false;
    if (!id_) {
        closeWhenKnown_ = true;   // the server has not told its id yet
        return;
    }
    bus_.asyncCall(call(QStringLiteral("CloseNotification")) << id_);
    // Cleared so that the server's later NotificationClosed for this id is ignored.
    id_ = 0;
}

void DesktopNotification::actionInvoked(uint id, const QString& action)
{
    // Only the "default" action, a click on the body, of the current notification counts.
    if (!id || id != id_ || action != QLatin1String("default"))
        return;
    Close();   // not every server takes it away by itself
    if (Clicked)
        Clicked();
}

void DesktopNotification::serverKnown(const QString& name)
{
    dismissIsClick_ = name == QLatin1String("Xfce Notify Daemon");
}

void DesktopNotification::notificationClosed(uint id, uint reason)
{
    if (!id || id != id_)
        return;
    id_ = 0;
    shown_ = false;
    // Reason 2 is the specification's code for a notification dismissed by the user.
    constexpr uint dismissedByTheUser = 2;
    if (reason == dismissedByTheUser && dismissIsClick_ && Clicked)
        Clicked();
}

} // namespace platform
