// The balloon as a desktop notification, against a notification server of the test's own on a
// private bus: shown, replaced, clicked, taken back, also before the server has told its id.
#include "desktop/DesktopSession.h"
#include "desktop/NotificationServer.h"
#include "platform/DesktopNotification.h"
#include <QDBusConnection>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using desktop::FakeNotificationServer;
using desktop::WaitFor;
using platform::DesktopNotification;

namespace {

// Each test gets its own dbus-daemon on a private bus in a temporary directory, one client
// connection for the notification under test, and a fake server that records every notice it
// receives and every close it is asked for.
class DesktopNotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The daemon's process is kept in processes_ so TearDown can end it; an empty address
        // means it never came up.
        address_ = desktop::StartBareSessionBus(processes_, dir_.path(), dir_.path() + QStringLiteral("/bus.log"));
        ASSERT_FALSE(address_.isEmpty()) << "dbus-daemon did not start";
        // The connection is named so that TearDown can close it by that name.
        client_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, QStringLiteral("client")));
        ASSERT_TRUE(client_->isConnected());
    }
    void TearDown() override
    {
        // The notification was made over client_, so it is dropped first; then both named
        // connections are closed, and only after that is the daemon ended.
        notice_.reset();
        client_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
        processes_.EndAll();
    }

    // The server is registered only when a test asks for it, so ServerPresent can first be seen
    // false. The local QDBusConnection goes out of scope, but the named connection stays open
    // until TearDown disconnects it.
    void StartServer()
    {
        QDBusConnection server = QDBusConnection::connectToBus(address_, QStringLiteral("server"));
        ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server_,
                                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    // The notification is made on first use, so resetting notice_ gives the next call a fresh one.
    // Each Clicked call adds one to clicks_, which is the count the tests check.
    DesktopNotification& Notice()
    {
        if (!notice_) {
            notice_ = std::make_unique<DesktopNotification>(*client_);
            notice_->Clicked = [this] { ++clicks_; };
        }
        return *notice_;
    }

    // The title, summary, icon and 15000 ms timeout are what ShownThenTakenBackByItsId expects the
    // server to receive.
    void ShowBalloon(const QString& text = QStringLiteral("Le tue scadenze:\n\nHai 3 prossime scadenze"))
    {
        Notice().Show(QStringLiteral("Gestione Verbanto"), QStringLiteral("Gestione Verbanto 1.0"), text,
                      QStringLiteral("dialog-information"), 15000);
    }

    QTemporaryDir dir_;
    desktop::Processes processes_;
    QString address_;
    std::unique_ptr<QDBusConnection> client_;
    // The exported object: its notices, closed and name fields are what the tests read and set.
    FakeNotificationServer server_;
    std::unique_ptr<DesktopNotification> notice_;
    int clicks_ = 0;
};

} // namespace

TEST_F(DesktopNotificationTest, ServerPresentOnlyWhenOneRuns)
{
    EXPECT_FALSE(DesktopNotification::ServerPresent(*client_));
    StartServer();
    EXPECT_TRUE(DesktopNotification::ServerPresent(*client_));
}

TEST_F(DesktopNotificationTest, ShownThenTakenBackByItsId)
{
    StartServer();
    ShowBalloon();
    EXPECT_TRUE(Notice().Shown());
    ASSERT_TRUE(WaitFor([&] { return Notice().Id() != 0; }));
    ASSERT_EQ(server_.notices.size(), 1u);
    const auto& n = server_.notices[0];
    EXPECT_EQ(n.app, QStringLiteral("Gestione Verbanto"));
    EXPECT_EQ(n.replaces, 0u);
    EXPECT_EQ(n.summary, QStringLiteral("Gestione Verbanto 1.0"));
    EXPECT_EQ(n.body, QStringLiteral("Le tue scadenze:\n\nHai 3 prossime scadenze"));
    EXPECT_EQ(n.icon, QStringLiteral("dialog-information"));
    EXPECT_TRUE(n.actions.contains(QStringLiteral("default")));
    EXPECT_EQ(n.timeout, 15000);

    const uint id = Notice().Id();
    Notice().Close();
    EXPECT_FALSE(Notice().Shown());
    ASSERT_TRUE(WaitFor([&] { return !server_.closed.empty(); }));
    // The close names the id the server returned for the show, and no other.
    EXPECT_EQ(server_.closed, std::vector<uint>{id});

    // A second show is a new notification, and a second close has nothing to take back.
    Notice().Close();
    ShowBalloon();
    ASSERT_TRUE(WaitFor([&] { return server_.notices.size() == 2; }));
    EXPECT_EQ(server_.notices[1].replaces, 0u);
    EXPECT_EQ(server_.closed.size(), 1u);
}

TEST_F(DesktopNotificationTest, TakenBackEvenBeforeTheServerToldItsId)
{
    StartServer();
    ShowBalloon();
    Notice().Close();   // the reply to the show has not been read yet
    EXPECT_FALSE(Notice().Shown());
    ASSERT_TRUE(WaitFor([&] { return !server_.closed.empty(); }));
    // The test expects the pending show's id, 41, to be closed once the reply arrives, even though
    // Close ran before Id was known.
    EXPECT_EQ(server_.closed, std::vector<uint>{41});
}

TEST_F(DesktopNotificationTest, ANewBalloonReplacesTheOneShown)
{
    StartServer();
    ShowBalloon(QStringLiteral("uno"));
    ASSERT_TRUE(WaitFor([&] { return Notice().Id() != 0; }));
    ShowBalloon(QStringLiteral("due"));
    ASSERT_TRUE(WaitFor([&] { return server_.notices.size() == 2; }));
    // A show while one is on screen passes the shown id (41) as replaces instead of asking for a
    // second notification.
    EXPECT_EQ(server_.notices[1].replaces, 41u);
    EXPECT_EQ(server_.notices[1].body, QStringLiteral("due"));
}

TEST_F(DesktopNotificationTest, AShowOvertakenByAnotherLeavesNothingBehind)
{
    StartServer();
    ShowBalloon(QStringLiteral("uno"));
    ShowBalloon(QStringLiteral("due"));   // sent before the first one's id is known
    ASSERT_TRUE(WaitFor([&] { return Notice().Id() != 0 && !server_.closed.empty(); }));
    // The second show went out with no id to replace, so the server made a new one (42). The first
    // one's id (41) is closed when its reply arrives, so only 42 stays.
    EXPECT_EQ(Notice().Id(), 42u);
    EXPECT_EQ(server_.closed, std::vector<uint>{41});
}

TEST_F(DesktopNotificationTest, ClickOnItIsTheBalloonClick)
{
    StartServer();
    ShowBalloon();
    ASSERT_TRUE(WaitFor([&] { return Notice().Id() != 0; }));
    const uint id = Notice().Id();
    // An id that is not this notification's must not count: clicks_ must end at 1, not 2.
    emit server_.ActionInvoked(id + 7, QStringLiteral("default"));   // another program's notification
    emit server_.ActionInvoked(id, QStringLiteral("default"));
    ASSERT_TRUE(WaitFor([&] { return clicks_ > 0; }));
    EXPECT_EQ(clicks_, 1);
    EXPECT_FALSE(Notice().Shown());
    ASSERT_TRUE(WaitFor([&] { return !server_.closed.empty(); }));
    EXPECT_EQ(server_.closed, std::vector<uint>{id});
}

TEST_F(DesktopNotificationTest, OneTheServerClosedIsNotClosedAgain)
{
    StartServer();
    ShowBalloon();
    ASSERT_TRUE(WaitFor([&] { return Notice().Id() != 0; }));
    // Reason 1 means expired. Once the server has closed a notification, Close has nothing to
    // send, and the next show replaces nothing.
    emit server_.NotificationClosed(Notice().Id(), 1);   // expired
    ASSERT_TRUE(WaitFor([&] { return !Notice().Shown(); }));
    Notice().Close();
    ShowBalloon();
    ASSERT_TRUE(WaitFor([&] { return server_.notices.size() == 2; }));
    EXPECT_TRUE(server_.closed.empty());
    EXPECT_EQ(server_.notices[1].replaces, 0u);
}


// Xfce's server dismisses a notification on a click on its body and invokes no action: there the
// dismissal is the click, once, also after a click on the action's button. Elsewhere a dismissal
// (the close button, a key) is only that.
TEST_F(DesktopNotificationTest, OnXfcesServerAClickThatDismissesItIsTheBalloonClick)
{
    // The non-Xfce pass runs first and registers the server. The Xfce pass reuses that same
    // exported object and only changes the name it reports.
    for (const bool xfce : {false, true}) {
        SCOPED_TRACE(xfce ? "Xfce" : "another server");
        server_.name = xfce ? QStringLiteral("Xfce Notify Daemon") : QStringLiteral("Notifiche di prova");
        if (!xfce)
            StartServer();
        // A fresh notification and click count for each pass, so nothing carries over from the
        // other server.
        notice_.reset();
        clicks_ = 0;
        ShowBalloon();
        ASSERT_TRUE(WaitFor([&] { return Notice().Id() != 0; }));
        emit server_.NotificationClosed(Notice().Id(), 1);   // expired
        ASSERT_TRUE(WaitFor([&] { return !Notice().Shown(); }));
        ShowBalloon();
        ASSERT_TRUE(WaitFor([&] { return Notice().Id() != 0; }));
        // Reason 2, dismissed by the user: on Xfce this counts as one click (clicks_ 0 to 1),
        // elsewhere as none.
        emit server_.NotificationClosed(Notice().Id(), 2);   // dismissed by the user
        ASSERT_TRUE(WaitFor([&] { return !Notice().Shown(); }));
        EXPECT_EQ(clicks_, xfce ? 1 : 0);
        // The button: the action, then the dismissal.
        ShowBalloon();
        ASSERT_TRUE(WaitFor([&] { return Notice().Id() != 0; }));
        const uint id = Notice().Id();
        emit server_.ActionInvoked(id, QStringLiteral("default"));
        emit server_.NotificationClosed(id, 2);
        // On Xfce the action followed by the dismissal adds one click (1 to 2); elsewhere only the
        // action counts (0 to 1).
        ASSERT_TRUE(WaitFor([&] { return clicks_ == (xfce ? 2 : 1); }));
        ASSERT_TRUE(WaitFor([&] { return server_.closed.size() >= 1; }));
        EXPECT_EQ(clicks_, xfce ? 2 : 1);
    }
}
