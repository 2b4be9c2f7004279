// A notification area that comes after the program, or goes while the program lives in it: the
// program stays within a person's reach, its window shown or listed, or its icon in the area.
#include "desktop/DesktopFixture.h"
#include "desktop/NotificationServer.h"
#include "desktop/StatusNotifierArea.h"

using namespace desktop;

TEST_F(DesktopTest, ANotificationAreaThatComesLateTakesTheIconAndItsBalloon)
{
    Open({.tray = false});
    DeadlineFromToday();
    // Started with the session, before its panel: without an area the window is the way in.
    StartShowingMain({QStringLiteral("-minimized")});
    const unsigned long main = MainWindow().id;
    S().Minimize(main);
    ASSERT_TRUE(S().WindowManagerDone());
    ASSERT_TRUE(S().ProgramAnswers(10000, main));
    EXPECT_TRUE(Iconic(main)) << "minimised without an area, the window left the window manager's list";
    // With neither an area nor a notification server the balloon has nowhere to show, longer
    // than it waits for an icon: it keeps waiting.
    EXPECT_FALSE(WaitFor([&] { return S().AnyBalloon().id != 0; }, 12000));

    ASSERT_TRUE(S().StartTray());
    EXPECT_TRUE(WaitFor([&] { return S().TrayIcon().id != 0; })) << "the icon did not come into the area";
    EXPECT_TRUE(WaitFor([&] { return S().Balloon().id != 0; }, 15000)) << "no balloon at the icon";
    EXPECT_TRUE(Iconic(main)) << "the window did not stay as the user left it";

    // From now on the window goes into the icon, and comes back from it.
    OpenFromIcon();
    ASSERT_TRUE(WaitFor([&] { return Visible(main); })) << "\"Apri\" did not show the window";
    S().Minimize(main);
    EXPECT_TRUE(WaitFor([&] { return Withdrawn(main); })) << "minimised, the window did not go into the icon";
    OpenFromIcon();
    EXPECT_TRUE(WaitFor([&] { return Visible(main); })) << "\"Apri\" did not bring the window back";
}

TEST_F(DesktopTest, ANotificationAreaThatGoesGivesTheWindowBack)
{
    Open();
    PastDeadline();
    StartShowingMain();
    const unsigned long main = MainWindow().id;
    ASSERT_TRUE(WaitFor([&] { return S().TrayIcon().id != 0; }));
    S().Minimize(main);
    ASSERT_TRUE(WaitFor([&] { return Withdrawn(main); }));

    S().EndTray();   // the panel ends
    EXPECT_TRUE(WaitFor([&] { return Visible(main); }, 10000)) << "the window stayed hidden in an icon that is gone";

    // A new panel takes the icon in again.
    ASSERT_TRUE(S().StartTray());
    EXPECT_TRUE(WaitFor([&] { return S().TrayIcon().id != 0; })) << "the icon did not come into the new area";
    S().Minimize(main);
    EXPECT_TRUE(WaitFor([&] { return Withdrawn(main); }));
}

TEST_F(DesktopTest, TheFirstBalloonWaitsForTheIconAWhileThenShowsWhereItCan)
{
    Open();
    DeadlineFromToday();
    S().PauseTray(true);   // busy: the icon is not taken in yet
    StartShowingMain();
    ASSERT_TRUE(S().ProgramAnswers(10000));   // the start, and its balloon, are over
    EXPECT_EQ(S().AnyBalloon().id, 0u) << "a balloon far from the icon";
    // Minimised while the icon is in no area yet, the window stays in the window manager's list.
    const unsigned long main = MainWindow().id;
    S().Minimize(main);
    ASSERT_TRUE(S().WindowManagerDone());
    ASSERT_TRUE(S().ProgramAnswers(10000, main));
    EXPECT_TRUE(Iconic(main)) << "the window went into an icon that is in no area";

    // An area that never takes the icon in does not keep the balloon for ever.
    EXPECT_TRUE(WaitFor([&] { return S().AnyBalloon().id != 0; }, 30000)) << "the balloon still waits";
    S().PauseTray(false);
    EXPECT_TRUE(WaitFor([&] { return S().Balloon().id != 0; })) << "no balloon at the icon";
    EXPECT_TRUE(Iconic(main));
}

// A notification area that speaks D-Bus: a StatusNotifierWatcher with a host at the start, no X11
// area at all. Qt shows the icon over D-Bus, and the program follows the host there too.
TEST_F(DesktopTest, ANotificationAreaOverDBusTakesTheIconAndGivesTheWindowBackWhenItGoes)
{
    Open({.tray = false, .bus = true});
    PastDeadline();
    StatusNotifierArea area(S().BusAddress());
    ASSERT_TRUE(area.StartWatcher());
    ASSERT_TRUE(area.StartHost());
    ASSERT_TRUE(S().StartProgram({QStringLiteral("-minimized")}));
    QString icon;
    ASSERT_TRUE(WaitFor([&] { return !(icon = area.Items().value(0)).isEmpty(); })) << "no icon over D-Bus";
    ASSERT_TRUE(area.ItemAnswers(icon));
    EXPECT_EQ(MainWindow().id, 0u) << "started with -minimized, the window showed";

    // These hosts send a left click, never a double click.
    area.Activate(icon);
    ASSERT_TRUE(S().WaitForWindow(kMain)) << "a left click on the icon did not bring the window back";
    const unsigned long main = MainWindow().id;
    // A watcher that does not answer (a panel that hangs) holds nothing up.
    area.PauseWatcher(true);
    S().Minimize(main);
    EXPECT_TRUE(WaitFor([&] { return Withdrawn(main); })) << "minimised, the window did not go into the icon";
    area.PauseWatcher(false);

    // The host goes, the watcher stays: the window comes back, and meanwhile minimises into the list.
    area.EndHost();
    EXPECT_TRUE(WaitFor([&] { return Visible(main); })) << "the window stayed hidden in an icon no host shows";
    S().Minimize(main);
    ASSERT_TRUE(S().WindowManagerDone());
    ASSERT_TRUE(area.ItemAnswers(icon));
    EXPECT_TRUE(Iconic(main)) << "minimised with no host, the window left the window manager's list";
    // A host comes again: the icon is in it, and the window stays as the user left it.
    ASSERT_TRUE(area.StartHost());
    ASSERT_TRUE(area.ItemAnswers(icon));
    EXPECT_TRUE(Iconic(main)) << "the window did not stay as the user left it";
    area.Activate(icon);
    ASSERT_TRUE(WaitFor([&] { return Visible(main); }));
    S().Minimize(main);
    EXPECT_TRUE(WaitFor([&] { return Withdrawn(main); })) << "the window did not go into the icon in the new host";

    // The watcher goes, with all it knew; the host registers with the next one, and so does the icon.
    area.EndWatcher();
    EXPECT_TRUE(WaitFor([&] { return Visible(main); })) << "the window stayed hidden in an icon no watcher knows";
    ASSERT_TRUE(area.StartWatcher());
    EXPECT_TRUE(WaitFor([&] { return area.Items() == QStringList{icon}; })) << "the icon did not register again";
    ASSERT_TRUE(WaitFor([&] { return area.HostRegistered(); }));
    ASSERT_TRUE(area.ItemAnswers(icon));
    S().Minimize(main);
    EXPECT_TRUE(WaitFor([&] { return Withdrawn(main); })) << "the window did not go into the icon";
}

// There the balloon is a desktop notification: a click on it opens the grid, a click on another
// program's notification does not.
TEST_F(DesktopTest, OverDBusTheBalloonIsADesktopNotificationOfItsOwn)
{
    Open({.tray = false, .bus = true});
    DeadlineFromToday();
    StatusNotifierArea area(S().BusAddress());
    FakeNotificationServer server;
    ASSERT_TRUE(area.Bus().registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(area.Bus().registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(area.StartWatcher());
    ASSERT_TRUE(area.StartHost());
    StartShowingMain();
    ASSERT_TRUE(WaitFor([&] { return !server.notices.empty(); })) << "no balloon";
    EXPECT_TRUE(server.notices[0].body.contains(QStringLiteral("prossime scadenze")));
    QString icon;
    ASSERT_TRUE(WaitFor([&] { return !(icon = area.Items().value(0)).isEmpty(); }));

    emit server.ActionInvoked(7, QStringLiteral("default"));
    ASSERT_TRUE(area.ItemAnswers(icon));
    ASSERT_TRUE(S().ProgramAnswers(10000) && S().ProgramAnswers(10000) && S().WindowManagerDone());
    EXPECT_TRUE(S().WindowsNamed(kGrid).empty()) << "another program's notification opened the grid";

    emit server.ActionInvoked(41, QStringLiteral("default"));   // the server's first notification
    EXPECT_TRUE(S().WaitForWindow(kGrid)) << "a click on the balloon did not open the grid";
}
