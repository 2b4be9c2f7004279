#include "platform/WaitingWindows.h"
#include "platform/FormInstances.h"
#include "platform/FormWindow.h"
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>
#if defined(VERBANTO_XCB) && QT_CONFIG(xcb)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#define VERBANTO_X11 1
#endif

namespace platform {

namespace {

// The windows the program waits on, in the order they came: the innermost last.
std::vector<QPointer<QWidget>>& waiting()
{
    static std::vector<QPointer<QWidget>> v;
    return v;
}

bool isWaiting(const QWidget* w)
{
    return std::any_of(waiting().begin(), waiting().end(), [w](const QPointer<QWidget>& p) { return p == w; });
}

void forget(QWidget* w)
{
    auto& v = waiting();
    v.erase(std::remove_if(v.begin(), v.end(), [w](const QPointer<QWidget>& p) { return !p || p == w; }), v.end());
}

// Qt tells a window when a modal one starts or stops blocking it; the window keeps the answer.
constexpr char kBlocked[] = "verbantoBlocked";

bool blocked(const QWidget* w) { return w->property(kBlocked).toBool(); }

// A dialog the platform runs is shown anew when it comes back from minimised (FormWindows are
// too); Qt's own dialogs that run inside Qt are only restored.
constexpr char kShowsAnew[] = "verbantoShowsAnew";
bool reshowing = false;

// Ends the wait of a dialog hidden other than to be shown anew.
class DialogHidden : public QObject {
public:
    explicit DialogHidden(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* ev) override
    {
        if (ev->type() == QEvent::Hide && !ev->spontaneous() && !reshowing)
            loop_.quit();
        return false;
    }
private:
    QEventLoop& loop_;
};

#ifdef VERBANTO_X11
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The window's WM_STATE as its window manager keeps it: -1 when there is none, else 0 withdrawn,
// 1 normal, 3 minimised.
long wmState(xcb_connection_t* c, xcb_window_t window)
{
    static const xcb_atom_t wmStateAtom = atom(c, "WM_STATE");
    if (wmStateAtom == XCB_ATOM_NONE)
        return -1;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, wmStateAtom, wmStateAtom, 0, 1), nullptr);
    const long state = r && r->format == 32 && xcb_get_property_value_length(r) >= 4
                           ? long(*static_cast<const uint32_t*>(xcb_get_property_value(r)))
                           : -1;
    std::free(r);
    return state;
}

// Whether a window manager runs: it holds the selection WM_S0 (the program's windows are on the
// display's first screen, the one screen of a desktop however many monitors it has).
bool windowManagerRuns(xcb_connection_t* c)
{
    static const xcb_atom_t selection = atom(c, "WM_S0");
    xcb_get_selection_owner_reply_t* r = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owned = r && r->owner != XCB_WINDOW_NONE;
    std::free(r);
    return owned;
}
#endif

// Hides a window that is shown again at once. The window manager lets a hidden window go in its
// own time and erases the window's states as it does: a map that came first would lose those Qt
// wrote for it (modal, no longer minimised). So on X11 the hide waits until the window manager has
// let the window go, a fraction of a second at most, with no other event of the program handled
// meanwhile. Nothing waits where there is no X11, or no window manager keeps the window.
void hideUntilWithdrawn(QWidget* w)
{
#ifdef VERBANTO_X11
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    const auto window = static_cast<xcb_window_t>(w->internalWinId());
    if (c && window && wmState(c, window) > 0) {   // only a window manager writes WM_STATE
        w->hide();
        if (!windowManagerRuns(c)) {
            // The window manager that wrote them has gone, and nobody takes its marks off the
            // window: the next one would take it for minimised still, and hide it again.
            xcb_delete_property(c, window, atom(c, "WM_STATE"));
            xcb_delete_property(c, window, atom(c, "_NET_WM_STATE"));
            xcb_flush(c);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (wmState(c, window) > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
#endif
    w->hide();
}

void showWindowAnew(QWidget* w)
{
    reshowing = true;
    // Restored first, while the window manager still keeps it: Qt maps a window the moment it
    // leaves minimised, hidden or not (a dialog leaves it too when it centres itself as it shows),
    // and a window mapped before its show wrote its states would come without them.
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    hideUntilWithdrawn(w);
    w->show();
    reshowing = false;
}

// Whether a window that came back (activated, restored) is still so for the window system when a
// bring-to-front queued for it runs: a busy program handles the event late, and the user may have
// minimised the windows meanwhile, or the one waited on may have the focus already. The windows would
// then come back against the user's will.
bool stillCameBack(QWidget* w, bool activated)
{
    if (!w || !w->isVisible() || (w->windowState() & Qt::WindowMinimized))
        return false;
#ifdef VERBANTO_X11
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    const auto window = static_cast<xcb_window_t>(w->internalWinId());
    if (!c || !window)
        return true;
    if (wmState(c, window) == 3)
        return false;
    if (activated && windowManagerRuns(c)) {
        static const xcb_atom_t activeAtom = atom(c, "_NET_ACTIVE_WINDOW");
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, activeAtom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        const bool known = r && r->format == 32 && xcb_get_property_value_length(r) >= 4;
        const xcb_window_t active = known ? *static_cast<const xcb_window_t*>(xcb_get_property_value(r)) : xcb_window_t(XCB_WINDOW_NONE);
        std::free(r);
        if (known && active != window)
            return false;   // the focus has moved on since
    }
#else
    Q_UNUSED(activated);
#endif
    return true;
}

// The windows that came back and asked for it, with whether by an activation.
std::vector<std::pair<QPointer<QWidget>, bool>>& cameBack()
{
    static std::vector<std::pair<QPointer<QWidget>, bool>> v;
    return v;
}

void queueBringToFront(QWidget* from, bool activated)
{
    cameBack().emplace_back(from, activated);
    if (cameBack().size() > 1)
        return;   // queued already
    // Once the event that asked for it is done: the window system's own work comes first.
    QTimer::singleShot(0, qApp, [] {
        const auto asked = std::exchange(cameBack(), {});
        if (std::any_of(asked.begin(), asked.end(), [](const auto& a) { return stillCameBack(a.first, a.second); }))
            BringWaitingToFront();
    });
}

void bringToFront(QWidget* anewFrom);

// The hidden windows a waiting window is over, the outermost first. Only the main window hides
// itself (into the notification icon, when minimised), and a waiting window over it may come back
// without it by the window manager's hand.
std::vector<QWidget*> hiddenBeneath(QWidget* w)
{
    std::vector<QWidget*> hidden;
    for (QWindow* under = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr; under;
         under = under->transientParent())
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == under && !top->isVisible() && dynamic_cast<FormWindow*>(top))
                hidden.insert(hidden.begin(), top);
    return hidden;
}

// A waiting window came back from minimised (the window manager's list, say) while the window it
// waits over stayed hidden: that window comes back with it, and what waits over it is shown anew on
// top, so that the window manager keeps them together again.
void queueBackWithHidden(QWidget* w)
{
    QTimer::singleShot(0, w, [w] {
        const std::vector<QWidget*> hidden = hiddenBeneath(w);
        if (hidden.empty())
            return;
        for (QWidget* h : hidden) {
            h->setWindowState(h->windowState() & ~Qt::WindowMinimized);
            h->show();
        }
        bringToFront(w);
    });
}

#ifdef VERBANTO_X11
// Qt may hand the focus a window under a waiting one gets (or loses) on to the waiting one, by asking
// the window manager to activate it, which also takes it out of the icon. A busy program learns of
// the focus late: the user may have minimised both windows meanwhile, and the waiting one would come
// back against the user's will. A window already minimised or let go takes no late focus.
class StaleFocusFilter : public QObject, public QAbstractNativeEventFilter {
public:
    using QObject::QObject;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = ev->response_type & 0x7f;
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT)
            return false;
        const xcb_window_t window = reinterpret_cast<const xcb_focus_in_event_t*>(ev)->event;
        const QWidget* w = QWidget::find(WId(window));
        if (!w || !w->isWindow() || !blocked(w))
            return false;
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c)
            return false;
        const long state = wmState(c, window);
        return state == 0 || state == 3;
    }
};
#endif

class ModalWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        if (!o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow())
            return false;
        switch (ev->type()) {
        case QEvent::Show:
            // A spontaneous show is the window system's restoring a window that stayed open.
            if (!ev->spontaneous())
                shown(w);
            break;
        case QEvent::Hide:
            if (!ev->spontaneous())
                forget(w);
            break;
        case QEvent::WindowBlocked:
            w->setProperty(kBlocked, true);
            break;
        case QEvent::WindowUnblocked:
            w->setProperty(kBlocked, false);
            break;
        case QEvent::WindowStateChange:
            // A change sent by hand may come as a plain event, which does not tell the state it left.
            if (auto* change = dynamic_cast<QWindowStateChangeEvent*>(ev);
                change && !reshowing && (change->oldState() & Qt::WindowMinimized) &&
                !(w->windowState() & Qt::WindowMinimized) && isWaiting(w) && !hiddenBeneath(w).empty())
                queueBackWithHidden(w);
            [[fallthrough]];
        case QEvent::WindowActivate:
            // A window under a waiting one came back (from the window manager's list, a click, the
            // icon): the one it waits for comes along, on top, even from minimised.
            if (blocked(w) && !(w->windowState() & Qt::WindowMinimized) && !waiting().empty())
                queueBringToFront(w, ev->type() == QEvent::WindowActivate);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void shown(QWidget* w)
    {
        // Qt's own dialogs are modal to the whole program unless told otherwise: made modal to the
        // window they open over just before they show, they leave the notification icon alive.
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog->parentWidget() && dialog->windowModality() == Qt::ApplicationModal) {
            dialog->setWindowModality(Qt::WindowModal);
            if (QWindow* handle = dialog->windowHandle())   // made already with the modality it had
                handle->setModality(Qt::WindowModal);
        }
        if (w->windowModality() != Qt::NonModal && w->windowType() != Qt::Popup) {
            forget(w);
            waiting().emplace_back(w);
        }
    }
};

} // namespace

void WatchWaitingWindows()
{
    static const bool watching = [] {
        qApp->installEventFilter(new ModalWatch(qApp));
#ifdef VERBANTO_X11
        qApp->installNativeEventFilter(new StaleFocusFilter(qApp));
#endif
        return true;
    }();
    Q_UNUSED(watching);
}

bool RunDialog(QDialog* dialog, const std::function<void(QDialog&)>& read)
{
    WatchWaitingWindows();
    const QPointer<QDialog> alive = dialog;
    if (!Forms::Ending()) {
        // A loop of its own rather than exec(): bringing the dialog back from minimised shows it
        // anew, and a hide ends exec() as if the dialog was cancelled.
        QEventLoop loop;
        QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
        DialogHidden hidden(loop);
        dialog->installEventFilter(&hidden);
        dialog->setProperty(kShowsAnew, true);
        dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
        dialog->show();
        if (dialog->isVisible())
            loop.exec(QEventLoop::DialogExec);
    }
    if (!alive)
        return false;   // it went with the window it was made for
    const bool answered = !Forms::Ending();
    if (answered && read)
        read(*dialog);
    delete dialog;
    return answered;
}

void BringWaitingToFront() { bringToFront(nullptr); }

namespace {

// As BringWaitingToFront; anewFrom and every waiting window after it are shown anew in any case.
void bringToFront(QWidget* anewFrom)
{
    forget(nullptr);
    std::vector<QPointer<QWidget>> windows = waiting();
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](const QPointer<QWidget>& w) { return !w->isVisible(); }),
                  windows.end());
    if (windows.empty())
        return;
    const auto minimised = [](const QPointer<QWidget>& w) { return (w->windowState() & Qt::WindowMinimized) != 0; };
    const auto firstMinimised = std::find_if(windows.begin(), windows.end(),
                                             [&](const QPointer<QWidget>& w) { return w == anewFrom || minimised(w); });
    // A window minimised with the one it belongs to, which was hidden meanwhile, is shown anew:
    // the window manager learns again which window it belongs to, and minimises the two together
    // next time. Every waiting window after it is shown anew too, in order: a window shown again
    // counts as the newest modal one, and must still be blocked by what waits over it.
    const bool showAnew = std::all_of(firstMinimised, windows.end(), [](const QPointer<QWidget>& w) {
        return w->property(kShowsAnew).toBool() || dynamic_cast<FormWindow*>(w.data());
    });
    for (auto it = windows.begin(); it != windows.end(); ++it) {
        QWidget* w = *it;
        if (!w)
            continue;
        if (showAnew && it >= firstMinimised) {
            showWindowAnew(w);
        } else if (minimised(*it)) {
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        }
        w->raise();
    }
    if (QWidget* innermost = windows.back())
        innermost->activateWindow();
}

} // namespace

bool DialogWaiting()
{
    return std::any_of(waiting().begin(), waiting().end(), [](const QPointer<QWidget>& w) {
        return w && w->isVisible() && !dynamic_cast<FormWindow*>(w.data());
    });
}

} // namespace platform
