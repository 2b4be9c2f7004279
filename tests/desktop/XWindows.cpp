/*
 * Wraps one Xlib display connection for tests that inspect windows, properties, the pointer and
 * the window manager. The display is kept as void* and cast back through dpy, so callers never see
 * Xlib types; each method does nothing, or returns an empty result, when the display could not be
 * opened. Window lookups walk the tree with XQueryTree or read _NET_CLIENT_LIST, matching WM_CLASS
 * through classIs. NextMenuMap, Pong and WindowManagerDone share one way of waiting: take what is
 * queued, check the deadline, then poll the connection's socket for the rest of the time.
 * WatchMaps must come before NextMenuMap, since only then does the root report maps.
 */
#include "desktop/XWindows.h"
#include <QDeadlineTimer>
#include <optional>
#include <poll.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace desktop {

namespace {
// Windows come and go while the test looks at them: an error about one that went is no fault.
int ignoreErrors(::Display*, XErrorEvent*) { return 0; }

::Display* dpy(void* d) { return static_cast<::Display*>(d); }

// Whether the window's class is wmClass; empty for a window with no class (not a client's).
std::optional<bool> classIs(::Display* d, ::Window w, const QString& wmClass)
{
    XClassHint hint{nullptr, nullptr};
    // No WM_CLASS gives nullopt, which lets collect tell frames and containers apart from client
    // windows of another class.
    if (!XGetClassHint(d, w, &hint))
        return std::nullopt;
    // Only the class part is compared, not the instance name.
    const bool match = hint.res_class && wmClass == QLatin1String(hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
    return match;
}

// The raw items of a 32-bit property (Xlib hands them over as longs).
std::vector<unsigned long> items(::Display* d, ::Window w, const QString& property)
{
    std::vector<unsigned long> out;
    // Interning with False creates the atom when needed, so an unknown property simply reads as
    // empty.
    const Atom atom = XInternAtom(d, property.toLatin1().constData(), False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most 1024 items of any type, without deleting the property.
    if (XGetWindowProperty(d, w, atom, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data) {
        // Other formats give an empty result. For format 32 Xlib stores each item in a long, which
        // is why the data is read as unsigned long.
        if (format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            out.assign(values, values + count);
        }
        XFree(data);
    }
    return out;
}

QString windowName(::Display* d, ::Window w)
{
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString name;
    // Prefers the UTF-8 _NET_WM_NAME, and falls back to WM_NAME in the local 8-bit encoding.
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success && data) {
        name = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(count));
        XFree(data);
        return name;
    }
    char* plain = nullptr;
    if (XFetchName(d, w, &plain) && plain) {
        name = QString::fromLocal8Bit(plain);
        XFree(plain);
    }
    return name;
}
} // namespace

XConnection::XConnection(const QString& display)
{
    // The handler is process-wide and set before opening, so errors about windows that vanish
    // mid-walk never reach Xlib's default handler, which ends the program.
    XSetErrorHandler(ignoreErrors);
    // display_ stays null when the server can't be reached; Ok() reports that.
    display_ = XOpenDisplay(display.toLocal8Bit().constData());
}

XConnection::~XConnection()
{
    if (!display_)
        return;
    // The marker exists only once WindowManagerDone has made it.
    if (marker_)
        XDestroyWindow(dpy(display_), marker_);
    XCloseDisplay(dpy(display_));
}

bool XConnection::SelectionOwned(const QString& selection)
{
    if (!display_)
        return false;
    const Atom atom = XInternAtom(dpy(display_), selection.toLatin1().constData(), False);
    // An owner of None (0) means nobody holds the selection.
    return XGetSelectionOwner(dpy(display_), atom) != 0;
}

void XConnection::collect(unsigned long window, const QString& wmClass, bool inClient, std::vector<WindowInfo>& out)
{
    ::Display* d = dpy(display_);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // A window that vanished since its parent was listed yields no children and ends this branch.
    if (!XQueryTree(d, window, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        const ::Window w = children[i];
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable)
            continue;   // nothing inside an unviewable window is viewable either
        const std::optional<bool> match = classIs(d, w, wmClass);
        // A match is recorded before its descendants are walked, so a parent comes before them in
        // out.
        if (match.value_or(false)) {
            int x = 0, y = 0;
            ::Window unused = 0;
            // Translating the window's origin to root coordinates gives its place on the screen
            // however deep it is: an icon at (4,4) inside a panel at (100,0) ends up at (104,4).
            XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &unused);
            out.push_back({w, windowName(d, w), QRect(x, y, a.width, a.height), a.override_redirect != 0, inClient});
        }
        // inClient turns true below any window with a WM_CLASS, of any class, so matches further
        // down, such as icons inside a panel, are marked embedded.
        collect(w, wmClass, inClient || match.has_value(), out);
    }
    if (children)
        XFree(children);
}

std::vector<WindowInfo> XConnection::Windows(const QString& wmClass)
{
    std::vector<WindowInfo> out;
    if (display_) {
        // Waits for the server to handle earlier requests, so the walk sees their effect.
        XSync(dpy(display_), False);
        collect(DefaultRootWindow(dpy(display_)), wmClass, false, out);
    }
    return out;
}

std::vector<unsigned long> XConnection::Listed(const QString& wmClass)
{
    std::vector<unsigned long> out;
    // Windows without a class are dropped by value_or(false) like those of another class.
    for (unsigned long w : NumberProperty(0, QStringLiteral("_NET_CLIENT_LIST")))
        if (classIs(dpy(display_), w, wmClass).value_or(false))
            out.push_back(w);
    return out;
}

std::vector<unsigned long> XConnection::NumberProperty(unsigned long id, const QString& property)
{
    if (!display_)
        return {};
    // Id 0 stands for the root window.
    return items(dpy(display_), id ? id : DefaultRootWindow(dpy(display_)), property);
}

QStringList XConnection::AtomProperty(unsigned long id, const QString& property)
{
    QStringList names;
    for (unsigned long atom : NumberProperty(id, property)) {
        // An atom the server does not know gives null and is skipped.
        char* name = XGetAtomName(dpy(display_), atom);
        if (name) {
            names << QString::fromLatin1(name);
            XFree(name);
        }
    }
    return names;
}

QImage XConnection::Grab(unsigned long id)
{
    if (!display_)
        return {};
    ::Display* d = dpy(display_);
    if (!id)
        id = DefaultRootWindow(d);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, id, &a))
        return {};
    // Takes the window from its own origin at its full size; null means the server refused, and
    // the image stays empty.
    XImage* shot = XGetImage(d, id, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!shot)
        return {};
    // Each pixel is read one at a time and made opaque by setting the alpha byte.
    QImage image(a.width, a.height, QImage::Format_RGB32);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            image.setPixel(x, y, static_cast<QRgb>(XGetPixel(shot, x, y)) | 0xff000000u);   // a 24-bit TrueColor screen
    XDestroyImage(shot);
    return image;
}

void XConnection::WatchMaps()
{
    if (!display_)
        return;
    ::Display* d = dpy(display_);
    // SubstructureNotify on the root reports maps of its direct children, where override-redirect
    // menus and tooltips appear.
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    // Passing True drops events already queued.
    XSync(d, True);
}

unsigned long XConnection::NextMenuMap(const QString& wmClass, int timeoutMs)
{
    if (!display_)
        return 0;
    ::Display* d = dpy(display_);
    // The timer starts here, so timeoutMs bounds the whole wait, not each poll.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            // Only override-redirect maps count, since menus and tooltips bypass the window
            // manager.
            if (ev.type != MapNotify || !ev.xmap.override_redirect)
                continue;
            const ::Window w = ev.xmap.window;
            const bool match = classIs(d, w, wmClass).value_or(false);
            // A menu, not a tooltip nor the balloon (which are tooltips too).
            XWindowAttributes a;
            // Windows 64 pixels wide or narrower are not taken as menus, and windows typed as
            // tooltips are skipped at any size.
            if (match && XGetWindowAttributes(d, w, &a) && a.width > 64 &&
                !AtomProperty(w, QStringLiteral("_NET_WM_WINDOW_TYPE")).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP")))
                return w;
        }
        // The deadline is checked after draining, so a map already queued is found even with a
        // timeout of 0.
        if (deadline.hasExpired())
            return 0;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        // Sleeps until the socket has data or the time is up; at least 1 ms so an almost spent
        // deadline does not make poll return at once and spin.
        poll(&p, 1, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
}

void XConnection::RequestClose(unsigned long window)
{
    if (!display_)
        return;
    ::Display* d = dpy(display_);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = 2;   // from a pager or the like, on the user's behalf
    // Sent to the root with the redirect mask so the window manager, which selects it there,
    // receives the request.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
}

long XConnection::Ping(unsigned long window)
{
    if (!display_)
        return 0;
    ::Display* d = dpy(display_);
    // The answer goes to the root window, for the clients that watch its structure (Qt) or its
    // substructure (as the standard has it).
    XSelectInput(d, DefaultRootWindow(d), StructureNotifyMask | SubstructureNotifyMask);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "_NET_WM_PING", False));
    // Numbers only grow, so Pong can accept any answer numbered since or later.
    e.xclient.data.l[1] = ++pings_;   // the timestamp, which the client sends back as it was
    e.xclient.data.l[2] = static_cast<long>(window);
    // With no event mask the event goes to the client that created the window.
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
    return pings_;
}

bool XConnection::Pong(long since, int timeoutMs)
{
    if (!display_)
        return false;
    ::Display* d = dpy(display_);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    // Compared as a long because the data of a ClientMessage is held in longs.
    const long ping = static_cast<long>(XInternAtom(d, "_NET_WM_PING", False));
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            // An answer to an older ping, and any other event, is taken from the queue and
            // dropped.
            if (ev.type == ClientMessage && ev.xclient.message_type == protocols && ev.xclient.data.l[0] == ping &&
                ev.xclient.data.l[1] >= since)
                return true;
        }
        if (deadline.hasExpired())
            return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
}

QPoint XConnection::Pointer(bool* buttonDown)
{
    // Cleared first so the caller also gets false when there is no display or the query fails.
    if (buttonDown)
        *buttonDown = false;
    if (!display_)
        return {};
    ::Display* d = dpy(display_);
    ::Window root = 0, child = 0;
    int x = 0, y = 0, inX = 0, inY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &inX, &inY, &mask))
        return {};
    if (buttonDown)
        *buttonDown = mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask);
    return QPoint(x, y);
}

bool XConnection::WindowManagerDone(int timeoutMs)
{
    if (!display_)
        return false;
    ::Display* d = dpy(display_);
    const ::Window root = DefaultRootWindow(d);
    // A window of the test's own, never mapped: the window manager is asked the size of the frame
    // it would give it, and answers by setting a property on it.
    if (!marker_) {
        // Created once, 1×1, and reused by later calls.
        marker_ = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
        // PropertyChangeMask turns the window manager's write of the extents into a PropertyNotify
        // on the marker.
        XSelectInput(d, marker_, PropertyChangeMask);
    }
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    // Deleting first makes the answer a new value even when the extents equal last time's.
    XDeleteProperty(d, marker_, extents);
    // XSync makes the deletion's own PropertyNotify arrive now, so the drain below removes it.
    XSync(d, False);
    // What an earlier question left is no answer to this one.
    XEvent stale;
    while (XCheckTypedWindowEvent(d, marker_, PropertyNotify, &stale)) {
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = marker_;
    e.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    // Sent to the root with the redirect mask, it joins the window manager's work behind what was
    // asked before it.
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        XEvent ev;
        // Only PropertyNotify events of the marker are taken out; other events stay queued for
        // NextMenuMap or Pong.
        while (XCheckTypedWindowEvent(d, marker_, PropertyNotify, &ev))
            if (ev.xproperty.atom == extents && ev.xproperty.state == PropertyNewValue)
                return true;
        if (deadline.hasExpired())
            return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        // Reads what poll found into Xlib's queue before the next check.
        XEventsQueued(d, QueuedAfterReading);
    }
}

} // namespace desktop
