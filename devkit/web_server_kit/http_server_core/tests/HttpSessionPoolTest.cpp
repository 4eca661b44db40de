#include "HttpSession.h"
#include "HttpSessionPool.h"

#include "prime/ManualClock.h"

#include "test_support/QtPrinters.h"
#include "test_support/WaitUntil.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

using test_support::waitUntil;

namespace {

TEST(HttpSessionTest, IdsAreFortyLowerCaseHexCharactersAndDiffer)
{
    const ManualClock clock(1'750'000'000'123);
    const QRegularExpression hex40(QStringLiteral("^[0-9a-f]{40}$"));
    QSet<QString> ids;
    for (int i = 0; i < 64; ++i) {
        const HttpSession session;
        EXPECT_TRUE(hex40.match(session.id()).hasMatch()) << session.id().toStdString();
        EXPECT_EQ(session.lastAccessTime(), 1'750'000'000'123);
        ids.insert(session.id());
    }
    EXPECT_EQ(ids.size(), 64);
}

TEST(HttpSessionTest, DestructionAnnouncesTheSessionFirst)
{
    auto *session = new HttpSession;
    const QString id = session->id();
    QString announcedId;
    QObject::connect(session, &HttpSession::isAboutToBeDestroyed,
                     [&](HttpSession *announced) { announcedId = announced->id(); });
    delete session;
    EXPECT_EQ(announcedId, id);
}

// The pool's timer runs on the clock seam: a test moves the clock past the
// next sweep and lets the event loop reach the timer's tick.
class HttpSessionPoolTest : public ::testing::Test
{
protected:
    // Made at the current time; the test owns it unless the pool sweeps it.
    QPointer<HttpSession> addSession()
    {
        auto *session = new HttpSession;
        m_pool->add(session);
        return session;
    }

    ManualClock m_clock;
    std::unique_ptr<HttpSessionPool> m_pool = std::make_unique<HttpSessionPool>(nullptr);
};

TEST_F(HttpSessionPoolTest, SweepDeletesSessionsIdleForMoreThanHalfAnHourOnly)
{
    const QPointer<HttpSession> expired = addSession();
    m_clock.advance(1);
    const QPointer<HttpSession> atTheLimit = addSession();
    EXPECT_EQ(m_pool->count(), 2);

    // One ms more than the limit for the first, exactly the limit for the
    // second; both sweep deadlines have passed, so one sweep runs.
    m_clock.advance(HttpSessionPool::maxIdleMillis);
    ASSERT_TRUE(waitUntil([&] { return expired.isNull(); }));
    ASSERT_FALSE(atTheLimit.isNull());
    EXPECT_EQ(m_pool->find(atTheLimit->id()), atTheLimit.data());
    EXPECT_EQ(m_pool->count(), 1);

    m_clock.advance(HttpSessionPool::sweepIntervalMillis);
    ASSERT_TRUE(waitUntil([&] { return atTheLimit.isNull(); }));
    EXPECT_EQ(m_pool->count(), 0);
}

TEST_F(HttpSessionPoolTest, SessionsAreKeptUntilASweepFindsThemExpired)
{
    const QPointer<HttpSession> session = addSession();
    const QString id = session->id();
    m_clock.advance(HttpSessionPool::maxIdleMillis);
    m_pool->service();
    EXPECT_EQ(m_pool->find(id), session.data());

    m_clock.advance(1);
    EXPECT_FALSE(session.isNull());
    m_pool->service();
    EXPECT_TRUE(session.isNull());
    EXPECT_EQ(m_pool->find(id), nullptr);
}

TEST_F(HttpSessionPoolTest, ASessionDeletedElsewhereLeavesThePool)
{
    QPointer<HttpSession> gone = addSession();
    const QPointer<HttpSession> kept = addSession();
    const QString goneId = gone->id();
    delete gone.data();
    EXPECT_EQ(m_pool->find(goneId), nullptr);
    EXPECT_EQ(m_pool->find(kept->id()), kept.data());
    EXPECT_EQ(m_pool->count(), 1);
    delete kept.data();
    EXPECT_EQ(m_pool->count(), 0);
}

TEST_F(HttpSessionPoolTest, AnnouncingASessionThePoolDoesNotHoldChangesNothing)
{
    HttpSession stranger;
    m_pool->onHttpSessionIsAboutToBeDestroyed(&stranger);
    m_pool->service();
    EXPECT_EQ(m_pool->count(), 0);

    const QPointer<HttpSession> held = addSession();
    m_pool->onHttpSessionIsAboutToBeDestroyed(&stranger);
    m_pool->service();
    EXPECT_EQ(m_pool->count(), 1);
    EXPECT_EQ(m_pool->find(held->id()), held.data());
    delete held.data();
}

// Deleting a session runs its watchers, which may delete another session of
// the pool in the middle of the sweep, whichever of the two the sweep meets
// first.
TEST_F(HttpSessionPoolTest, AWatcherDeletingAnotherSessionDuringTheSweepIsSafe)
{
    QList<QPointer<HttpSession>> expired;
    for (int i = 0; i < 8; ++i)
        expired.append(addSession());
    m_clock.advance(HttpSessionPool::maxIdleMillis + 1);
    QList<QPointer<HttpSession>> victims;
    for (const QPointer<HttpSession> &session : expired) {
        const QPointer<HttpSession> victim = addSession();
        victims.append(victim);
        QObject::connect(session, &HttpSession::isAboutToBeDestroyed,
                         [victim] { delete victim.data(); });
    }
    m_pool->service();
    for (qsizetype i = 0; i < expired.size(); ++i) {
        EXPECT_TRUE(expired.at(i).isNull()) << i;
        EXPECT_TRUE(victims.at(i).isNull()) << i;
    }
    EXPECT_EQ(m_pool->count(), 0);
}

TEST_F(HttpSessionPoolTest, DestroyingThePoolLeavesItsSessionsAlone)
{
    const QPointer<HttpSession> session = addSession();
    m_pool.reset();
    ASSERT_FALSE(session.isNull());
    delete session.data();
}

} // namespace
