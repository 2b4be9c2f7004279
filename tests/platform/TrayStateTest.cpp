// The notification-area icon's state, fed as Qt and the areas feed it, on a clock of the test's own.
#include "platform/TrayState.h"
#include <QCoreApplication>
#include <gtest/gtest.h>

using platform::TrayState;
using Click = TrayState::Click;

namespace {

class TrayStateTest : public ::testing::Test {
protected:
    TrayStateTest() : state_({3000, 10000, 400}, [this] { return now_; })
    {
        state_.AreaGone = [this] { ++gone_; };
        state_.DoubleClick = [this] { ++doubleClicks_; };
        state_.RightClick = [this] { ++rightClicks_; };
        state_.BalloonClick = [this] { ++balloonClicks_; };
        state_.BalloonTakenByIcon = [this] { ++balloonsTaken_; };
    }
    // Time passes: the timer's moment comes, and what it queued runs.
    void After(qint64 ms)
    {
        now_ += ms;
        state_.Tick();
        QCoreApplication::processEvents();
    }
    std::function<bool()> Balloon(bool shows)
    {
        return [this, shows] {
            ++balloonAsked_;
            return shows;
        };
    }

    qint64 now_ = 1000;
    TrayState state_;
    int gone_ = 0, doubleClicks_ = 0, rightClicks_ = 0, balloonAsked_ = 0, balloonClicks_ = 0, balloonsTaken_ = 0;
};

} // namespace

// Qt tells a click from inside an event of the icon, or of a D-Bus call: the program hears of it
// only once that is over.
TEST_F(TrayStateTest, ClicksAreHandledOnlyOnceTheEventThatToldThemIsOver)
{
    state_.Clicked(Click::Double, false);
    state_.Clicked(Click::Right, false);
    EXPECT_EQ(doubleClicks_ + rightClicks_, 0) << "handled inside the icon's event";
    QCoreApplication::processEvents();
    EXPECT_EQ(doubleClicks_, 1);
    EXPECT_EQ(rightClicks_, 1);

    // A left click in an X11 area is half a double click; a middle click is nothing.
    state_.Clicked(Click::Left, false);
    state_.Clicked(Click::Middle, true);
    After(10000);
    EXPECT_EQ(doubleClicks_ + rightClicks_, 2);
}

// A host over D-Bus tells a left click, or one for a double click: the window comes once no second
// click has come for a moment, so that a panel that makes room for its button does not move the
// icon from under the second click (which would then minimise the window again).
TEST_F(TrayStateTest, OverDBusALeftClickCountsOnceNoSecondOneFollows)
{
    state_.Clicked(Click::Left, true);
    After(0);
    After(300);
    EXPECT_EQ(doubleClicks_, 0) << "the window came while a second click may still come";
    EXPECT_TRUE(state_.ClickWaiting());
    state_.Clicked(Click::Left, true);   // the second click of a double click
    After(300);
    EXPECT_EQ(doubleClicks_, 0);
    After(100);
    EXPECT_EQ(doubleClicks_, 1) << "the double click brought nothing back";
    After(5000);
    EXPECT_EQ(doubleClicks_, 1) << "one gesture brought the window back twice";
}

// In an X11 area Qt takes a click on the icon for one on its balloon as well; over D-Bus it takes
// a click on any program's notification for one: only the balloon's own clicks open the grid.
TEST_F(TrayStateTest, OnlyAClickOnTheBalloonItselfIsOne)
{
    state_.IconPressed(true);
    state_.BalloonClicked(true, false);
    state_.IconPressed(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(balloonClicks_, 0) << "a click on the icon opened the grid";
    EXPECT_EQ(balloonsTaken_, 1);
    state_.BalloonClicked(true, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(balloonClicks_, 0) << "another program's notification opened the grid";

    state_.BalloonClicked(true, false);
    state_.BalloonClicked(false, true);   // the program's own notification
    EXPECT_EQ(balloonClicks_, 0) << "handled inside the event that told it";
    QCoreApplication::processEvents();
    EXPECT_EQ(balloonClicks_, 2);
}

TEST_F(TrayStateTest, OutOfEveryAreaTheProgramIsToldAfterTheGraceAndAgainUntilAnAreaTakesTheIcon)
{
    state_.Placed(false);
    After(2999);
    EXPECT_EQ(gone_, 0);
    EXPECT_EQ(state_.place(), TrayState::Place::Out);
    After(1);
    EXPECT_EQ(gone_, 1);
    EXPECT_EQ(state_.place(), TrayState::Place::Gone);
    After(3000);
    EXPECT_EQ(gone_, 2);
    // A panel that restarts within the grace is never told of.
    state_.Placed(true);
    state_.Placed(false);
    After(2000);
    state_.Placed(true);
    After(60000);
    EXPECT_EQ(gone_, 2);
    EXPECT_EQ(state_.place(), TrayState::Place::In);
}

TEST_F(TrayStateTest, ABalloonWaitsForTheIconAWhileThenShowsWhereItCanOrWaitsOn)
{
    state_.BalloonWaits(Balloon(true));
    EXPECT_EQ(balloonAsked_, 1) << "in an area it shows at once";
    EXPECT_FALSE(state_.BalloonWaiting());

    state_.Placed(false);
    state_.BalloonWaits(Balloon(false));   // nothing can show it yet
    After(9999);
    EXPECT_EQ(balloonAsked_, 1);
    After(1);
    EXPECT_EQ(balloonAsked_, 2);
    EXPECT_TRUE(state_.BalloonWaiting()) << "a balloon nothing could show was lost";
    state_.Placed(true);
    EXPECT_EQ(balloonAsked_, 3) << "the icon came, the balloon did not";
    EXPECT_FALSE(state_.BalloonWaiting());

    // Taken back while it waits: it never comes.
    state_.Placed(false);
    state_.BalloonWaits(Balloon(true));
    state_.BalloonDropped();
    After(20000);
    state_.Placed(true);
    EXPECT_EQ(balloonAsked_, 3);
}
