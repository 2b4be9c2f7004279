#pragma once
// What the notification-area icon is doing, in one place: whether it sits in an area or has been
// out of every area for a while, a balloon that waits for it, and a left click over D-Bus that waits
// to see whether a second one follows. Fed by what Qt, the X11 area and the D-Bus watcher tell; it
// answers through its handlers, never from inside the event that fed it (Qt may end the icon's
// window, or wait for the answer to a D-Bus call, meanwhile). One timer serves every wait.
#include <QTimer>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace platform {

class TrayState {
public:
    struct Times {
        int areaGoneMs = 3000;      // out of every area this long: the program is told, and again as long
        int balloonWaitMs = 10000;  // a balloon waits this long for the icon, then shows where it can
        int doubleClickMs = 400;    // a second left click within this time makes one gesture
    };
    // The clock (milliseconds) is the steady one unless a test gives its own.
    explicit TrayState(Times times, std::function<qint64()> clock = {});
    TrayState(const TrayState&) = delete;
    TrayState& operator=(const TrayState&) = delete;

    enum class Place { In, Out, Gone };   // Out: not yet for the whole grace time
    enum class Click { Left, Double, Right, Middle };

    // Inputs.
    void Placed(bool inArea);
    // A click as the area tells it. Over D-Bus a host tells only a left click, once per click or
    // per double click: it brings the window back once no second click has come for a moment
    // (a panel that makes room for the window's button moves the icon away from under the second).
    // An X11 area tells the double click itself.
    void Clicked(Click click, bool overDBus);
    // A mouse button goes down on the icon's own window (X11), or comes up again.
    void IconPressed(bool down) { iconDown_ = down; }
    // A click on the balloon: as Qt tells it (in an X11 area Qt takes a click on the icon for one
    // on its balloon too; over D-Bus, one on any program's notification), or as the program's own
    // desktop notification tells it.
    void BalloonClicked(bool toldByQt, bool overDBus);
    // show is asked to show the balloon where it can, and tells whether it did.
    void BalloonWaits(std::function<bool()> show);
    void BalloonDropped();
    // The timer's time has come (a test with its own clock calls it itself).
    void Tick();

    // Outputs.
    std::function<void()> AreaGone;
    std::function<void()> DoubleClick;
    std::function<void()> RightClick;
    std::function<void()> BalloonClick;
    std::function<void()> BalloonTakenByIcon;   // a click on the icon took the balloon away

    Place place() const { return place_; }
    bool BalloonWaiting() const { return static_cast<bool>(balloon_); }
    bool ClickWaiting() const { return clickDue_ >= 0; }

private:
    void schedule();
    void queue(const std::function<void()>& output);
    qint64 now() const;

    Times times_;
    std::function<qint64()> clock_;
    QTimer timer_;
    Place place_ = Place::In;
    qint64 goneDue_ = -1;      // when the program is told (again) that the icon is out
    std::function<bool()> balloon_;
    qint64 balloonDue_ = -1;   // when the waiting balloon shows where it can; -1: it waits for the icon
    qint64 clickDue_ = -1;     // when the held left click over D-Bus counts
    bool iconDown_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace platform
