#include "platform/SysTrayIcon.h"
#include "platform/App.h"
#include "platform/DesktopNotification.h"
#include "platform/Forms.h"
#include "platform/ScriptedMode.h"
#include "platform/StatusNotifierWatch.h"
#include "platform/TrayState.h"
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace platform {

namespace {
// What the icon decides (in an area or not, where a balloon shows or why it waits), silent unless
// asked for: QT_LOGGING_RULES="verbanto.tray.debug=true".
Q_LOGGING_CATEGORY(lcTray, "verbanto.tray", QtWarningMsg)

std::optional<bool>& availableOverride()
{
    static std::optional<bool> v;
    return v;
}

constexpr int kBalloonTimeoutMs = 15000;
// How long the icon may be out of a notification area before the program is told: a panel that
// restarts takes a moment, and the first one may come a little after the program.
constexpr int kAreaGoneMs = 3000;
// How long a balloon waits for the icon to be in a notification area; then it shows where it can.
constexpr int kBalloonWaitMs = 10000;

// Watches the mouse on the icon. A button going down there is told: Qt reports such a click
// as a click on its balloon too, when one is shown, and the icon's own gesture must not open the
// grid. And a right click that follows another one quickly comes as a double click, which Qt
// drops: it is a right click all the same.
class IconMouseWatch : public QObject {
public:
    explicit IconMouseWatch(TrayState& state) : state_(state) {}
    bool eventFilter(QObject*, QEvent* ev) override
    {
        switch (ev->type()) {
        case QEvent::MouseButtonPress:
            state_.IconPressed(true);
            return false;
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(ev)->button() == Qt::RightButton) {
                state_.IconPressed(false);
                state_.Clicked(TrayState::Click::Right, false);
                return true;
            }
            state_.IconPressed(true);
            return false;
        case QEvent::MouseButtonRelease:
            state_.IconPressed(false);
            return false;
        default:
            return false;
        }
    }
private:
    TrayState& state_;
};

// While the menu of a right click on the icon is coming or up, another right click on the icon asks
// for what is there already. Qt would take it for a click away from the menu and close it, and
// the user would need a third click: the menu stays instead.
// The menu is gone once it hides; and it never comes when a window comes in its place (the
// first use may ask for a contact type first). An item's handler may keep a window of its own
// open long after (the upcoming deadlines): the icon's clicks are then the user's again.
class MenuUpWatch : public QObject {
public:
    bool active = false;
    QRect icon;   // on the screen
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        if (!active)
            return false;
        if ((ev->type() == QEvent::Hide || ev->type() == QEvent::Show) && o->isWidgetType()) {
            const auto* w = static_cast<QWidget*>(o);
            const bool popup = w->windowType() == Qt::Popup;
            if (w->isWindow() && (ev->type() == QEvent::Hide ? popup : !popup && w->windowType() != Qt::ToolTip))
                active = false;
            return false;
        }
        if (ev->type() != QEvent::MouseButtonPress && ev->type() != QEvent::MouseButtonDblClick)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(ev);
        return mouse->button() == Qt::RightButton && QApplication::activePopupWidget() &&
               icon.contains(mouse->globalPosition().toPoint());
    }
};
// Follows the notification area as Qt itself does: Qt's X11 platform tells when an area comes,
// goes or takes the place of another, and Qt then ends the icon's window and makes a new one for
// the new area. A window is in the area once the area shows it (exposes it), a moment after.
class AreaWatch : public QObject {
    Q_OBJECT
public:
    explicit AreaWatch(std::function<void()> changed) : changed_(std::move(changed)) {}
    // Whether the platform tells of the area (X11 does; a tray over D-Bus is Qt's own business).
    bool followArea()
    {
        // Qt's platform object is a QObject, its one base, but Qt declares it only in headers it
        // keeps to itself.
        auto* platform = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
        if (!platform || platform->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") < 0)
            return false;
        return connect(platform, SIGNAL(systemTrayWindowChanged(QScreen*)), this, SLOT(areaChanged()));
    }
    // The icon's window in an area: whether the area still shows it.
    void watch(QWidget* iconWindow)
    {
        iconWindow->installEventFilter(this);
        if (QWindow* handle = iconWindow->windowHandle())
            handle->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* ev) override
    {
        if (ev->type() == QEvent::Expose || ev->type() == QEvent::Show || ev->type() == QEvent::Hide)
            areaChanged();
        return false;
    }

public slots:
    // Once Qt is done: its own handling of the area ends or makes the icon's window, and a window
    // shown is exposed after it.
    void areaChanged()
    {
        if (!queued_) {
            queued_ = true;
            QTimer::singleShot(0, this, [this] {
                queued_ = false;
                changed_();
            });
        }
    }

private:
    std::function<void()> changed_;
    bool queued_ = false;
};
} // namespace

bool SysTrayIcon::Available()
{
    if (availableOverride())
        return *availableOverride();
    if (Script::Active())
        return true;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SysTrayIcon::setAvailable(std::optional<bool> available) { availableOverride() = available; }

SysTrayIcon::SysTrayIcon() : menuUpWatch_(std::make_unique<MenuUpWatch>()) {}

bool SysTrayIcon::Docked()
{
    if (Script::Active() || availableOverride())
        return Available();
    if (!icon_)
        return false;
    if (QWidget* w = xembedIcon())
        return w->windowHandle() && w->windowHandle()->isExposed();
    return dbusTray_ && hostWatch_ && hostWatch_->HostPresent();
}

SysTrayIcon::~SysTrayIcon()
{
    if (notice_)
        notice_->Close();
    if (icon_) {
        icon_->disconnect();
        // The exit may come from a gesture of the icon's: whatever Qt still delivers to it finds it.
        icon_.release()->deleteLater();
    }
    if (exportedMenu_) {
        for (QAction* a : exportedMenu_->actions())
            a->disconnect();
        exportedMenu_->disconnect();
        // After the icon, which takes it off the bus.
        exportedMenu_.release()->deleteLater();
    }
}

void SysTrayIcon::later(void (SysTrayIcon::*gesture)())
{
    QTimer::singleShot(0, qApp, [this, gesture, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired())
            (this->*gesture)();
    });
}

void SysTrayIcon::later(std::function<void()> gesture)
{
    QTimer::singleShot(0, qApp, [gesture = std::move(gesture), alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired())
            gesture();
    });
}

bool SysTrayIcon::fire(const std::function<void()>& handler)
{
    const std::weak_ptr<int> alive = alive_;
    handling_.push_back(++gestures_);
    Dispatch(handler);
    if (alive.expired())
        return false;   // choosing "Esci" in the menu ends the icon too
    handling_.pop_back();
    return true;
}

// Qt's own window of the icon, while the icon is in an XEmbed notification area or on its way in.
QWidget* SysTrayIcon::xembedIcon()
{
    if (!icon_)
        return nullptr;
    if (iconWindow_ && iconWindow_->isVisible())
        return iconWindow_;
    iconWindow_ = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("QSystemTrayIconSys") || !w->isVisible())
            continue;
        if (!iconWatch_)
            iconWatch_ = std::make_unique<IconMouseWatch>(*state_);
        w->installEventFilter(iconWatch_.get());
        if (areaWatch_)
            static_cast<AreaWatch*>(areaWatch_.get())->watch(w);
        iconWindow_ = w;
        break;
    }
    return iconWindow_;
}

void SysTrayIcon::placeChanged()
{
    if (!state_)
        return;
    const bool docked = Docked();
    if (docked == (state_->place() == TrayState::Place::In))
        return;
    qCDebug(lcTray) << (docked ? "in a notification area" : "out of every notification area");
    state_->Placed(docked);
}

void SysTrayIcon::AddIcon(const QString& toolTip, long /*hwnd*/, const QString& iconPath)
{
    toolTip_ = toolTip;
    shown_ = true;
    // Nothing to show it on without a display.
    const QString platform = QGuiApplication::platformName();
    if (Script::Active() || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    QIcon picture(iconPath);
    if (iconPath.isEmpty() || picture.availableSizes().isEmpty())
        picture = QApplication::style()->standardIcon(QStyle::SP_FileDialogInfoView);
    icon_ = std::make_unique<QSystemTrayIcon>(picture);
    icon_->setToolTip(toolTip);
    state_ = std::make_unique<TrayState>(
        TrayState::Times{kAreaGoneMs, kBalloonWaitMs, QGuiApplication::styleHints()->mouseDoubleClickInterval()});
    state_->RightClick = [this] { UserRightClick(); };
    state_->DoubleClick = [this] { UserDoubleClick(); };
    // Told again every few seconds while the icon stays out: a window hidden meanwhile (or one
    // that could not come back at the last time) is out of reach as well.
    state_->AreaGone = [this] {
        if (Docked()) {
            placeChanged();
            return;
        }
        qCDebug(lcTray) << "the notification area is gone";
        if (AreaGone)
            Dispatch(AreaGone);
    };
    state_->BalloonClick = [this] { UserClickBalloon(); };
    state_->BalloonTakenByIcon = [this] { balloonShown_ = false; };
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(), [this](QSystemTrayIcon::ActivationReason r) {
        state_->IconPressed(false);
        using Click = TrayState::Click;
        state_->Clicked(r == QSystemTrayIcon::Context       ? Click::Right
                        : r == QSystemTrayIcon::DoubleClick ? Click::Double
                        : r == QSystemTrayIcon::Trigger     ? Click::Left
                                                            : Click::Middle,
                        dbusTray_);
    });
    QObject::connect(icon_.get(), &QSystemTrayIcon::messageClicked, icon_.get(),
                     [this] { state_->BalloonClicked(true, dbusTray_); });
    // Followed before it shows: the window Qt makes for it comes now when a notification area is
    // there, else when one appears.
    auto areaWatch = std::make_unique<AreaWatch>([this] { placeChanged(); });
    const bool followed = areaWatch->followArea();
    areaWatch_ = std::move(areaWatch);
    // A host over D-Bus reads the icon's menu as the icon comes.
    exportMenu(true);
    icon_->show();
    dbusTray_ = !xembedIcon() && QSystemTrayIcon::isSystemTrayAvailable();
    if (!dbusTray_ && exportedMenu_) {
        // An X11 area leaves the menu to the program; Qt would pop this one up by itself.
        icon_->setContextMenu(nullptr);
        exportedMenu_.reset();
    }
    if (dbusTray_) {
        hostWatch_ = std::make_unique<StatusNotifierWatch>();
        hostWatch_->Changed = [this] { placeChanged(); };
    }
    qCDebug(lcTray) << "icon made:" << (dbusTray_ ? "over D-Bus" : followed ? "an X11 window, the area followed" : "an X11 window");
    placeChanged();   // out of an area: the time starts now
}

bool SysTrayIcon::notify(const QString& title, const QString& lines, int kind)
{
    if (!noticeServer_)
        noticeServer_ = DesktopNotification::ServerPresent();
    if (!*noticeServer_)
        return false;
    if (!notice_) {
        notice_ = std::make_unique<DesktopNotification>();
        notice_->Clicked = [this] { state_->BalloonClicked(false, dbusTray_); };
    }
    const QString iconName = kind == 2 ? QStringLiteral("dialog-warning")
                             : kind == 3 ? QStringLiteral("dialog-error")
                                         : QStringLiteral("dialog-information");
    notice_->Show(App::Title(), title, lines, iconName, kBalloonTimeoutMs);
    qCDebug(lcTray) << "balloon shown as a desktop notification";
    return true;
}

void SysTrayIcon::dropPendingBalloon()
{
    if (state_)
        state_->BalloonDropped();
}

void SysTrayIcon::ShowBalloon(const QString& text, const QString& title, int kind)
{
    balloonShown_ = true;
    dropPendingBalloon();
    if (Script::Active()) {
        Script::Record({QStringLiteral("balloon"), text, kind, title});
        return;
    }
    if (!icon_)
        return;
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const auto qtKind = kind == 2 ? QSystemTrayIcon::Warning : kind == 3 ? QSystemTrayIcon::Critical
                                                                          : QSystemTrayIcon::Information;
    // Over D-Bus Qt would send a desktop notification it can't take back: the program sends its own.
    if (dbusTray_) {
        if (!notify(title, lines, kind)) {
            qCDebug(lcTray) << "balloon shown by Qt over D-Bus";
            icon_->showMessage(title, lines, qtKind, kBalloonTimeoutMs);
        }
        return;
    }
    // Qt's balloon at the icon's window. Until a notification area has taken the icon in (at
    // start, or when the area comes late) the icon stands nowhere and the balloon would point at
    // the screen's corner: it waits for the icon, for a while, then shows where it can (at the
    // icon's window, or as a desktop notification); where nothing can show it, it waits on.
    placeChanged();
    if (state_->place() != TrayState::Place::In)
        qCDebug(lcTray) << "the balloon waits for the icon to be in an area";
    state_->BalloonWaits([this, title, lines, kind, qtKind] {
        if (!xembedIcon()) {
            if (notify(title, lines, kind))
                return true;
            qCDebug(lcTray) << "the balloon waits for the icon: neither an area nor a notification server shows it";
            return false;
        }
        qCDebug(lcTray) << "balloon shown at the icon" << (Docked() ? "in its area" : "out of an area");
        icon_->showMessage(title, lines, qtKind, kBalloonTimeoutMs);
        return true;
    });
}

void SysTrayIcon::HideBalloon()
{
    balloonShown_ = false;
    dropPendingBalloon();
    if (notice_)
        notice_->Close();
    // Qt takes its balloon away when asked for one with neither title nor text, and shows none.
    if (xembedIcon())
        icon_->showMessage(QString(), QString(), QSystemTrayIcon::NoIcon, 0);
}

void SysTrayIcon::UserRightClick()
{
    auto* watch = static_cast<MenuUpWatch*>(menuUpWatch_.get());
    if (watch->active)
        return;   // the menu of the last right click is on its way (pending events run before it shows)
    // Where the icon is; where the click was when the desktop does not tell.
    watch->icon = icon_ ? icon_->geometry() : QRect();
    if (watch->icon.isEmpty())
        watch->icon = QRect(QCursor::pos() - QPoint(12, 12), QSize(25, 25));
    watch->active = true;
    qApp->installEventFilter(watch);
    if (fire(RightButtonClick)) {
        qApp->removeEventFilter(watch);
        watch->active = false;
    }
}

void SysTrayIcon::SetMenu(const std::vector<MenuEntry>& entries)
{
    menuEntries_ = entries;
    exportMenu();
}

void SysTrayIcon::exportMenu(bool beforeShow)
{
    if (!icon_ || (!dbusTray_ && !beforeShow))
        return;
    if (!exportedMenu_) {
        exportedMenu_ = std::make_unique<QMenu>();
        // The host asks for it as it opens it (DBusMenu's AboutToShow), from inside that call: the
        // right click is handled once the call is done.
        QObject::connect(exportedMenu_.get(), &QMenu::aboutToShow, exportedMenu_.get(),
                         [this] { later(&SysTrayIcon::areaMenuOpens); });
    }
    const QList<QAction*> actions = exportedMenu_->actions();
    const auto separator = [](const MenuEntry& e) { return e.caption == QLatin1String("-"); };
    bool same = actions.size() == static_cast<qsizetype>(menuEntries_.size());
    for (size_t i = 0; same && i < menuEntries_.size(); ++i)
        same = actions[i]->objectName() == menuEntries_[i].name && actions[i]->isSeparator() == separator(menuEntries_[i]) &&
               (separator(menuEntries_[i]) || actions[i]->text() == menuEntries_[i].caption);
    if (!same) {
        exportedMenu_->clear();
        for (const MenuEntry& e : menuEntries_) {
            QAction* a = separator(e) ? exportedMenu_->addSeparator() : exportedMenu_->addAction(e.caption);
            a->setObjectName(e.name);
            if (!a->isSeparator())
                QObject::connect(a, &QAction::triggered, a, [this, name = e.name] {
                    later([this, name] { fire([this, name] { if (MenuItemChosen) MenuItemChosen(name); }); });
                });
        }
    }
    // Qt tells the host of each change (DBusMenu's ItemsPropertiesUpdated).
    const QList<QAction*> now = exportedMenu_->actions();
    for (size_t i = 0; i < menuEntries_.size(); ++i)
        now[static_cast<qsizetype>(i)]->setEnabled(menuEntries_[i].enabled);
    if (icon_->contextMenu() != exportedMenu_.get())
        icon_->setContextMenu(exportedMenu_.get());
}

void SysTrayIcon::areaMenuOpens()
{
    areaMenuGesture_ = gestures_ + 1;
    fire(RightButtonClick);
}

void SysTrayIcon::UserDoubleClick() { fire(LeftButtonDblClick); }

void SysTrayIcon::UserClickBalloon()
{
    balloonShown_ = false;
    fire(BalloonClick);
}

} // namespace platform

#include "SysTrayIcon.moc"
