#include "AdmissionTicket.h"

#include "prime/Clock.h"
#include "prime/GreenTimerContext.h"
#include "prime/ManualClock.h"

#include "test_support/WaitUntil.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using test_support::waitUntil;

constexpr qint64 tick = GreenTimerContext::kTickMillis;

// A ticket on a plain object, its givings back counted.
class AdmissionTicketTest : public ::testing::Test
{
protected:
    AdmissionTicket *ticketOf(QObject *holder)
    {
        auto *ticket = new AdmissionTicket(holder);
        QObject::connect(ticket, &ConnectionSlot::givenBack, ticket, [this] { ++m_givenBack; });
        return ticket;
    }

    // Lets the thread's timers look at the clock a few times.
    static void letTimersLook() { test_support::runEventLoopFor(int(3 * tick)); }

    ManualClock m_clock;
    int m_givenBack = 0;
};

// Whatever comes first gives the place back, and nothing gives it twice.
TEST_F(AdmissionTicketTest, IsGivenBackOnceByALoginOrWithItsHolder)
{
    const struct
    {
        const char *name;
        bool isLoggedInFirst;
    } roads[] {{"the holder goes", false}, {"a login, then the holder goes", true}};
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        m_givenBack = 0;
        auto holder = std::make_unique<QObject>();
        AdmissionTicket *ticket = ticketOf(holder.get());
        EXPECT_EQ(AdmissionTicket::of(holder.get()), ticket);
        if (road.isLoggedInFirst) {
            AdmissionTicket::giveBackOf(holder.get());
            EXPECT_EQ(m_givenBack, 1);
            EXPECT_EQ(AdmissionTicket::of(holder.get()), nullptr);
            AdmissionTicket::giveBackOf(holder.get());
        }
        holder.reset();
        EXPECT_EQ(m_givenBack, 1);
    }
}

// A stage's deadline runs its own handling, or else ends the connection the
// way its holder said; a later stage's deadline replaces it, and a cleared
// one never comes.
TEST_F(AdmissionTicketTest, DeadlineRunsItsStagesHandlingOrEndsTheConnection)
{
    QObject holder;
    AdmissionTicket *ticket = ticketOf(&holder);
    int ends = 0;
    int expiries = 0;
    ticket->passTo(&holder, [&] { ++ends; });

    ticket->setDeadline(Clock::current().monotonicMillis() + 10000, [&] { ++expiries; });
    m_clock.advance(10000 - tick);
    letTimersLook();
    EXPECT_EQ(expiries, 0);
    m_clock.advance(tick);
    EXPECT_TRUE(waitUntil([&] { return expiries == 1; }));
    EXPECT_EQ(ends, 0);

    ticket->setDeadline(Clock::current().monotonicMillis() + 30000, [&] { ++expiries; });
    ticket->setDeadline(Clock::current().monotonicMillis() + 5000);
    m_clock.advance(5000);
    EXPECT_TRUE(waitUntil([&] { return ends == 1; }));
    m_clock.advance(30000);
    letTimersLook();
    EXPECT_EQ(expiries, 1);

    ticket->setDeadline(Clock::current().monotonicMillis() + 1000);
    ticket->clearDeadline();
    m_clock.advance(1000);
    letTimersLook();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(m_givenBack, 0);
}

// A socket holding its ticket is aborted at its deadline unless its holder
// said otherwise.
TEST_F(AdmissionTicketTest, SocketIsAbortedAtItsDeadlineByDefault)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, listener.serverPort());
    ASSERT_TRUE(waitUntil([&] { return listener.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> accepted(listener.nextPendingConnection());
    ticketOf(accepted.get())->setDeadline(Clock::current().monotonicMillis() + 1000);

    m_clock.advance(1000);
    EXPECT_TRUE(waitUntil([&] { return accepted->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(waitUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(m_givenBack, 0);
}

} // namespace
