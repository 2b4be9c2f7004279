#pragma once
// The notification-area icon with its balloon, on QSystemTrayIcon. Its mouse actions come back
// as the three events; in scripted mode nothing reaches the desktop: the balloon is recorded
// (Script kind "balloon") and tests play the user through the User* gestures.
// The balloon is Qt's own when the icon sits in an XEmbed notification area, a desktop
// notification otherwise; either can be taken back.
// The icon is made whatever the desktop offers, and follows the notification area: it comes in
// when an area appears (also late, after the program) and again when a new one replaces it.
// Over D-Bus (Qt's choice, once per run, when a host is there at the start) it goes into each host
// that comes; there a left click is what the double click is elsewhere, and the host shows the
// icon's menu itself, from the entries the program exports (SetMenu): its opening comes as a right
// click, and the entry chosen as MenuItemChosen.
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QObject;
class QSystemTrayIcon;
class QWidget;

namespace platform {

class DesktopNotification;
class StatusNotifierWatch;
class TrayState;

class SysTrayIcon {
public:
    SysTrayIcon();
    ~SysTrayIcon();                       // the icon leaves the notification area
    SysTrayIcon(const SysTrayIcon&) = delete;
    SysTrayIcon& operator=(const SysTrayIcon&) = delete;

    // Puts the icon in the notification area; an icon path that gives no picture falls back to
    // a standard one.
    void AddIcon(const QString& toolTip, long hwnd, const QString& iconPath);
    // Text lines may be separated by CR LF. Kind 1 = information.
    void ShowBalloon(const QString& text, const QString& title, int kind);
    void HideBalloon();

    std::function<void()> RightButtonClick;
    std::function<void()> LeftButtonDblClick;
    std::function<void()> BalloonClick;
    // An entry of the exported menu was chosen (by its name).
    std::function<void(const QString& name)> MenuItemChosen;
    // The icon has been out of every notification area for a few seconds: there was none at the
    // start, or the one it sat in went and none took it back. A window hidden in the icon is then
    // out of reach.
    std::function<void()> AreaGone;

    // What is shown.
    bool IconShown() const { return shown_; }
    QString ToolTip() const { return toolTip_; }
    bool BalloonShown() const { return balloonShown_; }
    // Whether the icon sits in a notification area now, where a person can reach it (in
    // scripted mode: whether the desktop has one).
    bool Docked();

    // The menu that a notification area over D-Bus shows by itself, in order; a caption "-" is a
    // separator. Where the area leaves the menu to the program (an X11 area), the program pops its own.
    struct MenuEntry {
        QString name;
        QString caption;
        bool enabled = true;
    };
    void SetMenu(const std::vector<MenuEntry>& entries);
    const std::vector<MenuEntry>& Menu() const { return menuEntries_; }
    // Whether the right click being handled is the opening of the menu the area shows itself: the
    // program then pops up none.
    bool MenuShownByArea() const { return !handling_.empty() && handling_.back() == areaMenuGesture_; }

    // A user's gestures (also what the tests use).
    void UserRightClick();
    void UserDoubleClick();
    void UserClickBalloon();
    // Whether another gesture came while the one being handled waited (on a window it had to
    // open first, say): what that one would still show is no longer asked for.
    bool GestureSuperseded() const { return !handling_.empty() && handling_.back() != gestures_; }

    // Whether the desktop has a notification area. Tests set it; empty = ask the desktop
    // (in scripted mode a desktop with one is assumed).
    static bool Available();
    static void setAvailable(std::optional<bool> available);

private:
    // Qt tells of a gesture from inside an event of the icon's window or balloon, and ends that
    // window when the notification area goes or changes, also while a handler waits on a window it
    // opened: the gesture is handled from the event loop, once Qt is done with that event.
    void later(void (SysTrayIcon::*gesture)());
    void later(std::function<void()> gesture);
    // The area's own menu opens, or an entry of it was chosen.
    void areaMenuOpens();
    // Puts the entries into the exported menu (where the icon is over D-Bus, or may be: before it shows).
    void exportMenu(bool beforeShow = false);
    // Runs a gesture's handler; false when the icon went meanwhile.
    bool fire(const std::function<void()>& handler);
    QWidget* xembedIcon();
    // The icon's place may have changed: it came into a notification area, or left it.
    void placeChanged();
    // Shows the balloon as a desktop notification; false where the desktop has no server for them.
    bool notify(const QString& title, const QString& lines, int kind);
    void dropPendingBalloon();
    std::unique_ptr<QSystemTrayIcon> icon_;
    bool dbusTray_ = false;                              // Qt shows the icon over D-Bus, not as a window of its own
    std::unique_ptr<StatusNotifierWatch> hostWatch_;     // there: whether a host shows it
    QPointer<QWidget> iconWindow_;                       // Qt's window of the icon, while there is one
    std::unique_ptr<QObject> iconWatch_;                 // the mouse on the icon
    std::unique_ptr<QObject> menuUpWatch_;               // right clicks on the icon while its menu is up
    std::unique_ptr<DesktopNotification> notice_;        // the balloon as a desktop notification
    std::optional<bool> noticeServer_;                   // whether the desktop has a notification server
    std::unique_ptr<QObject> areaWatch_;                 // the notification area, and the icon's window in it
    std::unique_ptr<TrayState> state_;                   // in an area or not, a waiting balloon, a held click
    unsigned gestures_ = 0;                              // gestures made so far
    std::vector<unsigned> handling_;                     // those whose handlers run, the innermost last
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);   // a handler may end the icon
    std::vector<MenuEntry> menuEntries_;
    std::unique_ptr<QMenu> exportedMenu_;                // what the area over D-Bus shows as the icon's menu
    unsigned areaMenuGesture_ = 0;                       // the gesture that is the opening of that menu
    bool shown_ = false;
    bool balloonShown_ = false;
    QString toolTip_;
};

} // namespace platform
