// A notification area over D-Bus that shows the icon's menu itself, as the panels do (LXQt, Xfce,
// Plasma): it finds the menu the program exports, with the entries and their states of the moment,
// and each entry chosen there does what it does in the program's own menu.
#include "desktop/DesktopFixture.h"
#include "desktop/StatusNotifierArea.h"

using namespace desktop;

namespace {

const QStringList kAllEntries{QStringLiteral("Apri"), QStringLiteral("Visualizza prossime scadenze"), QStringLiteral("---"),
                              QStringLiteral("Esci")};
const QString kTypeEditor = QStringLiteral("Tipologie Soci");

class AreaMenuTest : public DesktopTest {
protected:
    // The program started in its icon, in an area over D-Bus: the icon's name there.
    QString StartInTheArea()
    {
        area_ = std::make_unique<StatusNotifierArea>(S().BusAddress());
        EXPECT_TRUE(area_->StartWatcher() && area_->StartHost());
        EXPECT_TRUE(S().StartProgram({QStringLiteral("-minimized")}));
        QString icon;
        EXPECT_TRUE(WaitFor([&] { return !(icon = area_->Items().value(0)).isEmpty(); })) << "no icon over D-Bus";
        return icon;
    }
    // What was asked has been handled (what one turn of the event loop posts has run by the next
    // answers), and what it showed is on the screen.
    bool Handled(const QString& icon)
    {
        return area_->ItemAnswers(icon) && area_->ItemAnswers(icon) && area_->ItemAnswers(icon) && S().WindowManagerDone();
    }
    StatusNotifierArea& Area() { return *area_; }
    // Closes the window with the keyboard, once it has the keyboard.
    bool CloseWindow(unsigned long id)
    {
        S().Activate(id);
        if (!WaitFor([&] { return S().ActiveWindow() == id; }))
            return false;
        S().Key(QStringLiteral("alt+F4"));
        return WaitFor([&] { return !Visible(id); });
    }

private:
    std::unique_ptr<StatusNotifierArea> area_;
};

} // namespace

TEST_F(AreaMenuTest, ItsEntriesInTheirStatesDoWhatTheyDoInTheProgramsOwnMenu)
{
    Open({.tray = false, .bus = true});
    PastDeadline();
    const QString icon = StartInTheArea();
    ASSERT_FALSE(icon.isEmpty());

    ASSERT_EQ(Area().OpenMenu(icon), kAllEntries);
    Area().ChooseFromMenu(icon, QStringLiteral("Apri"));
    ASSERT_TRUE(S().WaitForWindow(kMain)) << "\"Apri\" did not show the main window";

    // While the settings are open nothing can be chosen.
    const unsigned long main = MainWindow().id;
    S().Activate(main);
    ASSERT_TRUE(WaitFor([&] { return S().ActiveWindow() == main; }));
    S().Key(QStringLiteral("alt+m"));
    ASSERT_TRUE(S().WaitForWindow(QStringLiteral("Modifica impostazioni")));
    EXPECT_EQ(Area().OpenMenu(icon), (QStringList{QStringLiteral("(Apri)"), QStringLiteral("(Visualizza prossime scadenze)"),
                                                    QStringLiteral("---"), QStringLiteral("(Esci)")}));
    ASSERT_TRUE(CloseWindow(S().WindowsNamed(QStringLiteral("Modifica impostazioni")).front().id));

    EXPECT_TRUE(WaitFor([&] { return Area().OpenMenu(icon) == kAllEntries; })) << "the entries stayed off";
    Area().ChooseFromMenu(icon, QStringLiteral("Visualizza prossime scadenze"));
    ASSERT_TRUE(S().WaitForWindow(kGrid)) << "the entry did not open the upcoming deadlines";
    // Over the grid the two entries can't be chosen, and choosing one does nothing.
    const QStringList overTheGrid{QStringLiteral("Apri"), QStringLiteral("(Visualizza prossime scadenze)"), QStringLiteral("---"),
                                  QStringLiteral("(Esci)")};
    EXPECT_EQ(Area().OpenMenu(icon), overTheGrid);
    Area().ChooseFromMenu(icon, QStringLiteral("Esci"));
    ASSERT_TRUE(Handled(icon));
    EXPECT_TRUE(S().WindowsNamed(QStringLiteral("Gestione Verbanto")).empty()) << "an entry that can't be chosen asked to exit";

    ASSERT_TRUE(CloseWindow(S().WindowsNamed(kGrid).front().id));
    EXPECT_TRUE(WaitFor([&] { return Area().OpenMenu(icon) == kAllEntries; })) << "the entries stayed off";
    Area().ChooseFromMenu(icon, QStringLiteral("Esci"));
    ASSERT_TRUE(S().WaitForWindow(QStringLiteral("Gestione Verbanto"))) << "\"Esci\" asked nothing";
    const unsigned long question = S().WindowsNamed(QStringLiteral("Gestione Verbanto")).front().id;
    S().Activate(question);
    ASSERT_TRUE(WaitFor([&] { return S().ActiveWindow() == question; }));
    S().Key(QStringLiteral("alt+n"));
    ASSERT_TRUE(WaitFor([&] { return S().WindowsNamed(QStringLiteral("Gestione Verbanto")).empty(); }));
    EXPECT_TRUE(S().ProgramRunning());
}

TEST_F(AreaMenuTest, TheFirstOpeningWithNoContactTypeAsksForOneOnce)
{
    Open({.tray = false, .bus = true});
    S().Sql(QStringLiteral("delete from TipologiaPersone"));
    const QString icon = StartInTheArea();
    ASSERT_FALSE(icon.isEmpty());

    // The menu is the area's: it shows at once, and the editor comes with it, from the program.
    EXPECT_EQ(Area().OpenMenu(icon), kAllEntries);
    ASSERT_TRUE(S().WaitForWindow(kTypeEditor)) << "no contact-type editor";
    ASSERT_TRUE(CloseWindow(S().WindowsNamed(kTypeEditor).front().id));

    EXPECT_EQ(Area().OpenMenu(icon), kAllEntries);
    ASSERT_TRUE(Handled(icon));
    EXPECT_TRUE(S().WindowsNamed(kTypeEditor).empty()) << "the editor came again";
}
