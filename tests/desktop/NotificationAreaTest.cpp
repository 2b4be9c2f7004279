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
    // The program tells when it knows the icon is in an area again: only then does a minimised
    // window go into it.
    ASSERT_TRUE(S().StartProgram({QStringLiteral("-minimized")}, {QStringLiteral("QT_LOGGING_RULES=verbanto.tray.debug=true")}));
    const auto dockedAgain = [&](int times) {
        return WaitFor([&] { return S().ProgramLog().count(QLatin1String("in a notification area")) >= times; });
    };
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
    ASSERT_TRUE(dockedAgain(1)) << "the program did not see the new host";
    S().Minimize(main);
    EXPECT_TRUE(WaitFor([&] { return Withdrawn(main); })) << "the window did not go into the icon in the new host";

    // The watcher goes, with all it knew; the host registers with the next one, and so does the icon.
    area.EndWatcher();
    EXPECT_TRUE(WaitFor([&] { return Visible(main); })) << "the window stayed hidden in an icon no watcher knows";
    ASSERT_TRUE(area.StartWatcher());
    EXPECT_TRUE(WaitFor([&] { return area.Items() == QStringList{icon}; })) << "the icon did not register again";
    ASSERT_TRUE(WaitFor([&] { return area.HostRegistered(); }));
    ASSERT_TRUE(dockedAgain(2)) << "the program did not see the new watcher's host";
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

namespace {

// What the user chose from the icon's menu, still waiting when the area ends or restarts.
enum class Chosen { Open, Grid, ExitThenNo };
struct AreaCase {
    Chosen chosen;
    bool restarted;   // a new panel comes at once
};

class AreaUnderTheMenuTest : public DesktopTest, public ::testing::WithParamInterface<AreaCase> {};

std::string CaseName(const ::testing::TestParamInfo<AreaCase>& info)
{
    const char* chosen[] = {"Open", "Grid", "ExitThenNo"};
    return std::string(chosen[static_cast<int>(info.param.chosen)]) + (info.param.restarted ? "AreaRestarted" : "AreaEnded");
}
void PrintTo(const AreaCase& c, std::ostream* out) { *out << static_cast<int>(c.chosen) << (c.restarted ? " restarted" : " ended"); }

} // namespace

TEST_P(AreaUnderTheMenuTest, WhatWasChosenGoesOnAndTheProgramRunsOn)
{
    const AreaCase c = GetParam();
    Open();
    DeadlineFromToday();
    // What the icon decides is written out when asked for.
    ASSERT_TRUE(S().StartProgram({QStringLiteral("-minimized")}, {QStringLiteral("QT_LOGGING_RULES=verbanto.tray.debug=true")}));
    ASSERT_TRUE(WaitFor([&] { return S().Balloon().id != 0; })) << "no balloon";
    ASSERT_TRUE(RightClickIcon()) << "no menu";
    // What waits while the area goes: the menu itself, the grid or the exit question it opened.
    unsigned long waiting = S().PopupMenu().id;
    if (c.chosen == Chosen::Grid) {
        S().Key(QStringLiteral("Down Down Return"));
        ASSERT_TRUE(S().WaitForWindow(kGrid));
        waiting = S().WindowsNamed(kGrid).front().id;
    } else if (c.chosen == Chosen::ExitThenNo) {
        S().Key(QStringLiteral("Up Return"));
        ASSERT_TRUE(S().WaitForWindow(QStringLiteral("Gestione Verbanto"))) << "no exit question";
        waiting = S().WindowsNamed(QStringLiteral("Gestione Verbanto")).front().id;
    }
    S().EndTray();
    if (c.restarted) {
        ASSERT_TRUE(S().StartTray());
        ASSERT_TRUE(WaitFor([&] { return S().TrayIcon().id != 0; })) << "the icon did not come into the new area";
    }
    // The program has seen the area go (a ping comes after it).
    ASSERT_TRUE(S().ProgramAnswers(10000, c.chosen == Chosen::Open && c.restarted ? 0 : waiting));
    if (c.chosen == Chosen::ExitThenNo && !c.restarted) {
        // Told that the area is gone, the program leaves its window hidden while the exit is asked.
        ASSERT_TRUE(WaitFor([&] { return S().ProgramLog().contains(QLatin1String("the notification area is gone")); }))
            << "nothing said of the area";
        ASSERT_TRUE(S().ProgramAnswers(10000, waiting) && S().WindowManagerDone());
        EXPECT_EQ(MainWindow().id, 0u) << "the window came back while the exit was asked";
    }

    if (c.chosen == Chosen::Open) {
        // A new area takes the keyboard, and the menu goes with it: the user asks again.
        if (c.restarted) {
            ASSERT_TRUE(RightClickIcon()) << "no menu from the icon in the new area";
        }
        S().Key(QStringLiteral("Down Return"));
        EXPECT_TRUE(S().WaitForWindow(kMain)) << "\"Apri\" did not show the main window";
    } else {
        S().Activate(waiting);
        S().Key(c.chosen == Chosen::Grid ? QStringLiteral("alt+F4") : QStringLiteral("alt+n"));
        EXPECT_TRUE(WaitFor([&] { return !Visible(waiting); })) << "the window chosen from the menu stayed";
    }
    // Within reach: its icon in the new area, or its window when there is none.
    if (c.restarted)
        EXPECT_TRUE(RightClickIcon()) << "no menu from the icon in the new area";
    else
        EXPECT_TRUE(WaitFor([&] { return MainWindow().id != 0; })) << "the window stayed hidden";
    EXPECT_TRUE(S().ProgramRunning()) << "the program ended, status " << S().ProgramStatus();
}

INSTANTIATE_TEST_SUITE_P(NotificationArea, AreaUnderTheMenuTest,
                         ::testing::Values(AreaCase{Chosen::Open, false}, AreaCase{Chosen::Open, true},
                                           AreaCase{Chosen::Grid, false}, AreaCase{Chosen::Grid, true},
                                           AreaCase{Chosen::ExitThenNo, false}, AreaCase{Chosen::ExitThenNo, true}),
                         CaseName);

TEST_F(DesktopTest, WhatWaitsOverTheHiddenWindowBringsItBackAlsoFromANewDesktop)
{
    unsigned long main = 0, list = 0;
    ASSERT_NO_FATAL_FAILURE(StartWithTheListOpen(main, list));
    const auto intoTheIcon = [&] {
        S().Minimize(list);
        return WaitFor([&] { return !Visible(list) && Withdrawn(main); });
    };
    // The list brought back by the window manager (from its list of windows): the window comes with
    // it, and goes with it again.
    ASSERT_TRUE(intoTheIcon());
    S().Activate(list);
    EXPECT_TRUE(WaitFor([&] { return Visible(main) && Visible(list); })) << "the list came back alone";
    ASSERT_TRUE(intoTheIcon()) << "the list went into the icon without its window";

    // The list's question waits, all three are in the icon, and the desktop restarts: window
    // manager and panel end (the window comes back), then come again.
    S().Activate(list);
    ASSERT_TRUE(WaitFor([&] { return Visible(main); }));
    ASSERT_TRUE(S().WindowManagerDone() && S().ProgramAnswers(10000));   // the list is shown anew over it
    S().Activate(list);
    S().Key(QStringLiteral("Down alt+e"));
    ASSERT_TRUE(WaitFor([&] { return S().WindowsNamed(QStringLiteral("Gestione Verbanto")).size() == 1; })) << "no question";
    const unsigned long question = S().WindowsNamed(QStringLiteral("Gestione Verbanto")).front().id;
    ASSERT_TRUE(intoTheIcon());
    S().EndTray();
    S().EndWindowManager();
    ASSERT_TRUE(WaitFor([&] { return Visible(main); })) << "the window stayed hidden in an icon that is gone";
    ASSERT_TRUE(S().ProgramAnswers(10000));
    ASSERT_TRUE(S().StartWindowManager());
    ASSERT_TRUE(S().StartTray());
    ASSERT_TRUE(WaitFor([&] { return S().TrayIcon().id != 0; }));
    ASSERT_TRUE(S().WindowManagerDone());
    ASSERT_TRUE(S().ProgramAnswers(10000, question));
    for (const unsigned long id : {main, list, question})
        EXPECT_TRUE(Visible(id) && !Iconic(id)) << "a window the new window manager took for minimised: " << id;
}

TEST_F(DesktopTest, AComingBackHandledLateDoesNotUndoTheUsersMinimising)
{
    unsigned long main = 0, list = 0;
    ASSERT_NO_FATAL_FAILURE(StartWithTheListOpen(main, list));
    ASSERT_TRUE(S().WindowManagerDone() && S().ProgramAnswers(10000));
    // While the program is busy, the window under the list gets the focus, and then the user
    // minimises the list: the program learns of both only afterwards.
    S().PauseProgram(true);
    S().Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(main)});
    S().Minimize(list);
    const bool managed = S().WindowManagerDone();
    S().PauseProgram(false);
    ASSERT_TRUE(managed);
    ASSERT_TRUE(WaitFor([&] { return !Visible(list) && Withdrawn(main); })) << "the list did not go into the icon";
    ASSERT_TRUE(S().ProgramAnswers(10000) && S().ProgramAnswers(10000));
    EXPECT_TRUE(S().WindowManagerDone());
    EXPECT_FALSE(Visible(list) || Visible(main)) << "the windows came back by themselves";
}
