#pragma once
// A notification server of the test's own (org.freedesktop.Notifications), to put on a private
// bus: it keeps what it is asked to show and to take back, and the test emits its signals.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace desktop {

class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notice {
        QString app;
        uint replaces;
        QString icon, summary, body;
        QStringList actions;
        int timeout;
    };
    std::vector<Notice> notices;
    std::vector<uint> closed;
    QString name = QStringLiteral("Notifiche di prova");

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& /*hints*/, int timeout)
    {
        notices.push_back({app, replaces, icon, summary, body, actions, timeout});
        return replaces ? replaces : ++lastId_;
    }
    void CloseNotification(uint id) { closed.push_back(id); }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("Verbanto");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return name;
    }

signals:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    uint lastId_ = 40;
};

} // namespace desktop
