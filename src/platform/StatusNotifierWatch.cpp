/*
 * Tracks whether a StatusNotifierWatcher reports a registered host, asking it again over D-Bus
 * whenever the watcher's name changes owner or a host registers or unregisters.
 */
#include "platform/StatusNotifierWatch.h"
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace platform {

namespace {
const QString kService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kPath = QStringLiteral("/StatusNotifierWatcher");
} // namespace

StatusNotifierWatch::StatusNotifierWatch(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus), owner_(kService, bus, QDBusServiceWatcher::WatchForOwnerChange)
{
    connect(&owner_, &QDBusServiceWatcher::serviceOwnerChanged, this, &StatusNotifierWatch::ask);
    // Whoever owns the watcher's name, the next owner too.
    bus_.connect(kService, kPath, kService, QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(ask()));
    bus_.connect(kService, kPath, kService, QStringLiteral("StatusNotifierHostUnregistered"), this, SLOT(ask()));
}

void StatusNotifierWatch::ask()
{
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kService << QStringLiteral("IsStatusNotifierHostRegistered");
    // Each question gets a number, and an answer to an older one is ignored, so only the latest
    // question counts even when replies arrive out of order.
    const quint64 asked = ++asked_;
    auto* reply = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(reply, &QDBusPendingCallWatcher::finished, this, [this, asked](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (asked != asked_)
            return;
        // No watcher, or one that can't say: no host to show the icon.
        const QDBusPendingReply<QDBusVariant> answer = *w;
        // Changed fires only when the answer differs from what was already known.
        const bool present = !answer.isError() && answer.value().variant().toBool();
        if (present == hostPresent_)
            return;
        hostPresent_ = present;
        if (Changed)
            Changed();
    });
}

} // namespace platform
