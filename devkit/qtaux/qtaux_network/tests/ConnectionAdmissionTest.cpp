#include "ConnectionAdmission.h"

#include <QList>
#include <QObject>

#include <gtest/gtest.h>

#include <array>

namespace {

// Connections stand as plain objects; what the admission evicts is recorded.
class ConnectionAdmissionTest : public ::testing::Test
{
protected:
    ConnectionAdmission m_admission {{2, 4}, [this](QObject *connection) {
                                         m_evicted.append(connection);
                                         // Already gone from the admission.
                                         EXPECT_FALSE(m_admission.contains(connection));
                                         m_admission.release(connection);
                                     }};
    std::array<QObject, 8> m_connections;
    QList<QObject *> m_evicted;
};

TEST_F(ConnectionAdmissionTest, SourceAtItsBoundIsRefusedWhileOthersComeIn)
{
    EXPECT_TRUE(m_admission.admit(&m_connections[0], "a"));
    EXPECT_TRUE(m_admission.admit(&m_connections[1], "a"));
    EXPECT_FALSE(m_admission.admit(&m_connections[2], "a"));
    EXPECT_TRUE(m_admission.admit(&m_connections[3], "b"));
    EXPECT_EQ(m_admission.countOf("a"), 2);
    EXPECT_EQ(m_admission.countOf("b"), 1);
    EXPECT_EQ(m_admission.refusedCount(), 1);
    EXPECT_TRUE(m_evicted.isEmpty());

    // A slot given back, by a login or an end, takes the next one; over and
    // over, more often than the bound.
    for (int round = 0; round < 5; ++round) {
        m_admission.release(&m_connections[1]);
        EXPECT_EQ(m_admission.countOf("a"), 1);
        EXPECT_TRUE(m_admission.admit(&m_connections[1], "a"));
        EXPECT_FALSE(m_admission.admit(&m_connections[2], "a"));
    }
    EXPECT_EQ(m_admission.count(), 3);
    // A release of what is not held changes nothing.
    m_admission.release(&m_connections[2]);
    EXPECT_EQ(m_admission.count(), 3);
}

// The one held longest goes first, whatever its source.
TEST_F(ConnectionAdmissionTest, AtTheTotalTheOldestMakesRoom)
{
    ASSERT_TRUE(m_admission.admit(&m_connections[0], "a"));
    ASSERT_TRUE(m_admission.admit(&m_connections[1], "b"));
    ASSERT_TRUE(m_admission.admit(&m_connections[2], "c"));
    ASSERT_TRUE(m_admission.admit(&m_connections[3], "a"));

    EXPECT_TRUE(m_admission.admit(&m_connections[4], "d"));
    EXPECT_TRUE(m_admission.admit(&m_connections[5], "d"));
    EXPECT_EQ(m_evicted, (QList<QObject *> {&m_connections[0], &m_connections[1]}));
    EXPECT_EQ(m_admission.count(), 4);
    EXPECT_EQ(m_admission.countOf("a"), 1);
    EXPECT_EQ(m_admission.countOf("b"), 0);
    EXPECT_EQ(m_admission.evictedCount(), 2);

    // A shortage of descriptors takes the oldest too, until none is left.
    for (int index : {2, 3, 4, 5})
        EXPECT_TRUE(m_admission.evictOldest()) << index;
    EXPECT_FALSE(m_admission.evictOldest());
    EXPECT_EQ(m_evicted.size(), 6);
    EXPECT_EQ(m_evicted.last(), &m_connections[5]);
    EXPECT_EQ(m_admission.count(), 0);
}

TEST_F(ConnectionAdmissionTest, LowerBoundsEvictDownAtTheNextNewcomer)
{
    for (int index = 0; index < 4; ++index)
        ASSERT_TRUE(m_admission.admit(&m_connections[index], QByteArray::number(index)));
    m_admission.setLimits({1, 2});
    EXPECT_TRUE(m_evicted.isEmpty());
    EXPECT_TRUE(m_admission.admit(&m_connections[4], "4"));
    EXPECT_EQ(m_evicted, (QList<QObject *> {&m_connections[0], &m_connections[1],
                                            &m_connections[2]}));
    EXPECT_EQ(m_admission.count(), 2);

    m_admission.setLimits({0, -5});
    EXPECT_EQ(m_admission.limits(), (ConnectionAdmission::Limits {1, 1}));
}

} // namespace
