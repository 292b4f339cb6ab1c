#include "core/utils/owned_delay.h"
#include "support/patience.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace quillet;
using namespace std::chrono_literals;
using quillet::test::kPatienceMs;

namespace {

// What a pausing coroutine saw when it came back.
struct Outcome
{
    std::optional<bool> ownerAlive;
    qint64 afterMs = -1;
};

QCoro::Task<> pause(QObject *owner, std::chrono::milliseconds delay, std::shared_ptr<Outcome> outcome)
{
    QElapsedTimer clock;
    clock.start();
    const bool alive = co_await OwnedDelay(owner, delay);
    outcome->ownerAlive = alive;
    outcome->afterMs = clock.elapsed();
}

} // namespace

TEST(OwnedDelayTest, EndsAfterItsDelayOrAtOnceWhenTheOwnerGoes)
{
    const struct
    {
        const char *what;
        std::function<QObject *()> makeOwner;
        bool destroyOwnerMidway;
    } cases[] = {
        {"plain object kept", [] { return new QObject; }, false},
        {"widget kept", [] { return new QWidget; }, false},
        {"plain object destroyed", [] { return new QObject; }, true},
        {"widget destroyed", [] { return new QWidget; }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QObject *owner = c.makeOwner();
        const auto outcome = std::make_shared<Outcome>();
        // An owner that goes midway goes long before the delay ends, however slow the machine:
        // a delay of a minute costs nothing, as the pause ends with the owner.
        const std::chrono::milliseconds delay = c.destroyOwnerMidway ? 60s : 150ms;
        pause(owner, delay, outcome);
        ASSERT_FALSE(outcome->ownerAlive) << "came back at once";
        if (c.destroyOwnerMidway) {
            QTest::qWait(20);
            ASSERT_FALSE(outcome->ownerAlive) << "came back before the delay";
            delete owner;
            // Back within the owner's destruction, told that the owner is gone.
            ASSERT_TRUE(outcome->ownerAlive.has_value());
            EXPECT_FALSE(*outcome->ownerAlive);
            EXPECT_LT(outcome->afterMs, delay.count());
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->ownerAlive.has_value(); }, kPatienceMs));
        EXPECT_TRUE(*outcome->ownerAlive);
        EXPECT_GE(outcome->afterMs, 142) << "came back before the delay"; // a coarse timer may fire up to 5% early
        delete owner;
    }
}

TEST(OwnedDelayTest, NoOwnerMeansNoPause)
{
    const auto outcome = std::make_shared<Outcome>();
    pause(nullptr, 10s, outcome);
    ASSERT_TRUE(outcome->ownerAlive.has_value());
    EXPECT_FALSE(*outcome->ownerAlive);
}
