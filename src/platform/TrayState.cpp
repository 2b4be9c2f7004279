/*
 * Tracks the tray icon's place, a waiting balloon and a held D-Bus left click as deadlines on one
 * millisecond clock. Each input sets or clears a deadline and calls schedule(), which arms the one
 * single-shot timer for the earliest. Tick() then handles whichever deadlines have passed. Outputs
 * are posted to the event loop by queue(), never called from the input itself.
 */
#include "platform/TrayState.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <utility>

namespace platform {

TrayState::TrayState(Times times, std::function<qint64()> clock) : times_(times), clock_(std::move(clock))
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Tick(); });
}

qint64 TrayState::now() const
{
    return clock_ ? clock_() : QDeadlineTimer::current().deadline();
}

void TrayState::queue(const std::function<void()>& output)
{
    // The weak_ptr expires with alive_ when this object is destroyed, so an output posted earlier
    // then does nothing; the handler is copied at queue time.
    QTimer::singleShot(0, qApp, [output, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired() && output)
            output();
    });
}

void TrayState::schedule()
{
    qint64 due = -1;
    for (qint64 d : {goneDue_, balloonDue_, clickDue_})
        if (d >= 0 && (due < 0 || d < due))
            due = d;
    if (due < 0) {
        timer_.stop();
        return;
    }
    // A passed deadline gives 0, firing at the next loop turn; the upper clamp keeps the value
    // within int.
    timer_.start(static_cast<int>(std::clamp<qint64>(due - now(), 0, 24 * 3600 * 1000)));
}

void TrayState::Placed(bool inArea)
{
    if (inArea) {
        place_ = Place::In;
        goneDue_ = -1;
        if (balloon_) {
            balloonDue_ = -1;
            // exchange empties balloon_ before show runs; its result is ignored here.
            std::exchange(balloon_, nullptr)();
        }
    } else if (place_ == Place::In) {
        place_ = Place::Out;
        goneDue_ = now() + times_.areaGoneMs;
    }
    schedule();
}

void TrayState::Clicked(Click click, bool overDBus)
{
    switch (click) {
    case Click::Left:
        if (overDBus) {
            // A second left click within the time moves the deadline on, so both give one
            // DoubleClick at Tick.
            clickDue_ = now() + times_.doubleClickMs;
            schedule();
        }
        break;
    case Click::Double:
        queue(DoubleClick);
        break;
    case Click::Right:
        queue(RightClick);
        break;
    case Click::Middle:
        break;
    }
}

void TrayState::BalloonClicked(bool toldByQt, bool overDBus)
{
    if (toldByQt && overDBus)
        return;   // the balloon there is the program's own notification, which tells its clicks itself
    if (toldByQt && iconDown_) {
        if (BalloonTakenByIcon)
            BalloonTakenByIcon();
        return;
    }
    queue(BalloonClick);
}

void TrayState::BalloonWaits(std::function<bool()> show)
{
    balloon_ = nullptr;
    balloonDue_ = -1;
    if (place_ == Place::In) {
        show();
    } else {
        balloon_ = std::move(show);
        balloonDue_ = now() + times_.balloonWaitMs;
    }
    schedule();
}

void TrayState::BalloonDropped()
{
    balloon_ = nullptr;
    balloonDue_ = -1;
    schedule();
}

void TrayState::Tick()
{
    const qint64 t = now();
    if (clickDue_ >= 0 && clickDue_ <= t) {
        clickDue_ = -1;
        queue(DoubleClick);
    }
    if (balloonDue_ >= 0 && balloonDue_ <= t) {
        balloonDue_ = -1;
        // Where nothing can show it yet, it goes on waiting for the icon.
        if (balloon_ && balloon_())
            balloon_ = nullptr;
    }
    if (goneDue_ >= 0 && goneDue_ <= t && place_ != Place::In) {
        place_ = Place::Gone;
        // While the icon stays out, AreaGone repeats: out at 0 with 3000 ms gives AreaGone at
        // 3000, 6000 and so on.
        goneDue_ = t + times_.areaGoneMs;
        queue(AreaGone);
    }
    schedule();
}

} // namespace platform
