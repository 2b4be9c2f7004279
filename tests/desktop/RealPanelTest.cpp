// The panels people run, each a notification area over D-Bus that draws the icon's menu itself
// from what the program tells of it: the icon's clicks, its menu and the panel's end, as a person
// meets them there.
#include "desktop/DesktopFixture.h"

using namespace desktop;

namespace {

using Panel = DesktopSession::Panel;
const QString kQuestion = QStringLiteral("Gestione Verbanto");

class RealPanelTest : public DesktopTest, public ::testing::WithParamInterface<Panel> {
protected:
    // The program hidden in its icon, the icon shown in the panel.
    void StartInTheIcon()
    {
        Open({.tray = false, .panel = GetParam()});
        PastDeadline();
        ASSERT_TRUE(S().StartProgram({QStringLiteral("-minimized")}));
        ASSERT_TRUE(WaitFor([&] { return (alone_ = S().PanelIcon()).isValid(); }, 20000)) << "no icon in the panel";
    }
    // Where the icon is once the panel has caught up with the main window: on Xfce the window's
    // task button comes before the icon, and moves it along while it comes or goes.
    QPoint Icon()
    {
        const bool shown = MainWindow().id != 0;
        QRect& known = shown ? withWindow_ : alone_;
        QRect at;
        WaitFor([&] {
            at = S().PanelIcon();
            if (!at.isValid())
                return false;
            if (known.isValid())
                return at == known;
            return GetParam() == Panel::Lxqt || at != alone_;   // LXQt keeps its task buttons apart
        });
        if (!known.isValid())
            known = at;
        return at.center();
    }
    // A right click on the icon: the places of the entries of the menu the panel shows, once
    // drawn ("Apri", "Visualizza prossime scadenze", then "Esci" under the separator: all
    // available); none when no such menu comes.
    std::vector<QPoint> RightClickTheIcon()
    {
        S().Click(Icon(), 3);
        std::vector<QPoint> entries;
        WaitFor([&] {
            const WindowInfo menu = S().PanelMenu();
            entries.clear();
            for (const MenuLine& line : TextLines(S().Grab(menu.id)))
                if (line.enabled)
                    entries.push_back({menu.geometry.center().x(), menu.geometry.top() + line.centre});
            return menu.id && entries.size() == 3;
        });
        return entries;
    }

private:
    QRect alone_;        // the icon's place with no window of the program's shown
    QRect withWindow_;   // and with the main window shown
};

std::string PanelName(const ::testing::TestParamInfo<Panel>& info) { return info.param == Panel::Lxqt ? "Lxqt" : "Xfce"; }

} // namespace

TEST_P(RealPanelTest, TheIconsMenuIsTheProgramsAndItsEsciEndsTheProgram)
{
    StartInTheIcon();
    std::vector<QPoint> entries = RightClickTheIcon();
    ASSERT_EQ(entries.size(), 3u) << "not the program's menu at the icon";
    S().Click(entries[0]);
    ASSERT_TRUE(S().WaitForWindow(kMain)) << "\"Apri\" did not show the main window";

    entries = RightClickTheIcon();
    ASSERT_EQ(entries.size(), 3u);
    S().Click(entries[1]);
    ASSERT_TRUE(S().WaitForWindow(kGrid)) << "\"Visualizza prossime scadenze\" did not open the grid";
    S().RequestClose(S().WindowsNamed(kGrid).front().id);
    ASSERT_TRUE(WaitFor([&] { return S().WindowsNamed(kGrid).empty(); }));

    entries = RightClickTheIcon();
    ASSERT_EQ(entries.size(), 3u);
    S().Click(entries[2]);
    ASSERT_TRUE(WaitFor([&] { return S().WindowsNamed(kQuestion).size() == 1; })) << "\"Esci\" asked nothing";
    S().Activate(S().WindowsNamed(kQuestion).front().id);
    S().Key(QStringLiteral("Return"));   // "Sì"
    ASSERT_TRUE(WaitFor([&] { return !S().ProgramRunning(); }, 15000)) << "the program did not end";
    EXPECT_EQ(S().ProgramStatus(), 0);
}

TEST_P(RealPanelTest, AClickADoubleClickAndThePanelsEndBringTheHiddenWindowBack)
{
    StartInTheIcon();
    S().Click(Icon());
    ASSERT_TRUE(S().WaitForWindow(kMain)) << "a click on the icon did not show the window";
    const unsigned long main = MainWindow().id;
    S().Minimize(main);
    ASSERT_TRUE(WaitFor([&] { return Withdrawn(main); })) << "minimised, the window did not go into the icon";

    // On Xfce the window's task button comes and moves the icon away from under the second click.
    S().Click(Icon(), 1, 2);
    EXPECT_TRUE(WaitFor([&] { return Visible(main); })) << "a double click on the icon did not show the window";
    ASSERT_TRUE(S().ProgramAnswers(10000, main) && S().WindowManagerDone());
    EXPECT_TRUE(Visible(main) && !Iconic(main)) << "the double click showed the window, then hid it again";
    S().Minimize(main);
    ASSERT_TRUE(WaitFor([&] { return Withdrawn(main); }));

    S().EndPanel();
    EXPECT_TRUE(WaitFor([&] { return Visible(main); })) << "the window stayed hidden in a panel that is gone";
    EXPECT_TRUE(S().ProgramRunning());
}

INSTANTIATE_TEST_SUITE_P(Panels, RealPanelTest, ::testing::Values(Panel::Lxqt, Panel::Xfce), PanelName);

// Xfce's notification server: a click on the balloon's body opens the grid, once.
TEST_F(DesktopTest, OnXfceAClickOnTheBalloonOpensTheGridOnce)
{
    Open({.tray = false, .panel = DesktopSession::Panel::Xfce});
    DeadlineFromToday();
    ASSERT_TRUE(S().StartProgram({QStringLiteral("-minimized")}));
    WindowInfo balloon;
    ASSERT_TRUE(WaitFor([&] {
        for (const WindowInfo& w : S().WindowsOfClass(QStringLiteral("Xfce4-notifyd")))
            if (w.geometry.width() > 64)
                balloon = w;
        return balloon.id != 0;
    }, 20000)) << "no balloon";
    S().Click(balloon.geometry.center());
    ASSERT_TRUE(S().WaitForWindow(kGrid)) << "a click on the balloon did not open the grid";
    ASSERT_TRUE(S().ProgramAnswers(10000) && S().WindowManagerDone());
    EXPECT_EQ(S().WindowsNamed(kGrid).size(), 1u);
    EXPECT_NE(MainWindow().id, 0u) << "the grid opened without the main window";
}
