// Whether a notification area over D-Bus has a host, asked of a watcher of the test's own on a
// private bus: one that holds its answers, as a busy panel does, and gives them out of turn.
#include "desktop/DesktopSession.h"
#include "platform/StatusNotifierWatch.h"
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using desktop::WaitFor;

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kPath = QStringLiteral("/StatusNotifierWatcher");

// Keeps every question about its host unanswered until the test answers it.
class HoldingWatcher : public QDBusVirtualObject {
public:
    std::vector<QDBusMessage> questions;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (message.member() != QLatin1String("Get"))
            return false;
        message.setDelayedReply(true);
        questions.push_back(message);
        return true;
    }
};

} // namespace

TEST(StatusNotifierWatchTest, AnAnswerThatComesAfterALaterOneTellsNothing)
{
    QTemporaryDir dir;
    desktop::Processes processes;
    const QString address = desktop::StartBareSessionBus(processes, dir.path(), dir.path() + QStringLiteral("/bus.log"));
    ASSERT_FALSE(address.isEmpty()) << "dbus-daemon did not start";
    {
        QDBusConnection watcherBus = QDBusConnection::connectToBus(address, QStringLiteral("watcher"));
        HoldingWatcher watcher;
        ASSERT_TRUE(watcherBus.registerVirtualObject(kPath, &watcher));
        ASSERT_TRUE(watcherBus.registerService(kWatcher));
        platform::StatusNotifierWatch watch(QDBusConnection::connectToBus(address, QStringLiteral("program")));
        int changes = 0;
        watch.Changed = [&] { ++changes; };

        // The host goes and a new one comes at once: the program asks twice.
        watcherBus.send(QDBusMessage::createSignal(kPath, kWatcher, QStringLiteral("StatusNotifierHostUnregistered")));
        ASSERT_TRUE(WaitFor([&] { return watcher.questions.size() == 1; }));
        watcherBus.send(QDBusMessage::createSignal(kPath, kWatcher, QStringLiteral("StatusNotifierHostRegistered")));
        ASSERT_TRUE(WaitFor([&] { return watcher.questions.size() == 2; }));
        // The later question is answered first (a host), the earlier one after it (none, as it was then).
        const auto answer = [&](const QDBusMessage& question, bool host) {
            watcherBus.send(question.createReply(QVariant::fromValue(QDBusVariant(host))));
        };
        answer(watcher.questions[1], true);
        answer(watcher.questions[0], false);
        // The program asks again on a signal sent after both answers: by then it has read them.
        watcherBus.send(QDBusMessage::createSignal(kPath, kWatcher, QStringLiteral("StatusNotifierHostRegistered")));
        ASSERT_TRUE(WaitFor([&] { return watcher.questions.size() == 3; }));
        EXPECT_TRUE(watch.HostPresent()) << "the stale answer was taken for the state of now";
        EXPECT_EQ(changes, 0);
        answer(watcher.questions[2], true);
        watcherBus.unregisterObject(kPath);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
}
