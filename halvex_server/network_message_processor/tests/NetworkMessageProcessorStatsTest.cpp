/*
 * Checks NetworkMessageProcessorStats by recording message durations in nanoseconds and reading
 * back the log lines it writes: a warning for each slow message, and a debug summary for each
 * dump.
 */
#include "impl/NetworkMessageProcessorStats.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QStringList>

using client_server_protocol::NetworkMessageType;
using network_message_processor_impl::NetworkMessageProcessorStats;

namespace {

class NetworkMessageProcessorStatsTest : public test_support::LogCapturingTest
{
protected:
    // Only the texts of captured lines of one severity, in the order they were logged.
    QStringList lines(QtMsgType type)
    {
        QStringList texts;
        for (const auto &line : logs().linesOfType(type))
            texts.append(line.text);
        return texts;
    }

    NetworkMessageProcessorStats m_stats{nullptr};
};

TEST_F(NetworkMessageProcessorStatsTest, MessagesOf51MillisOrMoreAreReportedInWholeMillis)
{
    // Just under 51 millis, so no warning; the next two both print 51, as whole millis are
    // truncated, 51.9 included.
    m_stats.record(NetworkMessageType::PingRequest, 50999999);
    m_stats.record(NetworkMessageType::PingRequest, 51000000);
    m_stats.record(NetworkMessageType::LoginRequest, 51900000);
    EXPECT_EQ(lines(QtWarningMsg), (QStringList{"51 millis elapsed by \"PingRequest\"",
                                                "51 millis elapsed by \"LoginRequest\""}));
}

TEST_F(NetworkMessageProcessorStatsTest, DumpListsTheIntervalSlowestFirstThenStartsAfresh)
{
    m_stats.record(NetworkMessageType::PingRequest, 1000000);
    m_stats.record(NetworkMessageType::PingRequest, 2500000);
    m_stats.record(NetworkMessageType::LoginRequest, 7000000);
    // Each type shows its count and then its summed millis, truncated: Ping's 1 and 2.5 make 3.5,
    // shown as 3. The second dump is empty because the first cleared the interval.
    m_stats.dump();
    m_stats.dump();
    EXPECT_EQ(lines(QtDebugMsg),
              (QStringList{"\"NetworkMessageProcessorStats[LoginRequest:1:7, PingRequest:2:3]\"",
                           "\"NetworkMessageProcessorStats[]\""}));
}

} // namespace
