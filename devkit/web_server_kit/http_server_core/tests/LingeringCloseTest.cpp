#include "impl/LingeringClose.h"

#include "LingeringDeadline.h"
#include "LoopbackConnection.h"

#include "prime/GreenTimerContext.h"
#include "prime/ManualClock.h"
#include "test_support/BarePeer.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/WaitUntil.h"

#include <QPointer>

#include <functional>
#include <ostream>

#include <poll.h>

namespace {

using http_server_core_impl::LingeringClose;
using test_support::waitUntil;

// What a slow reader does each second of the clock once the server has
// shut its sending side, the last second before the bound included.
struct SlowPlainReader
{
    const char *name;
    std::function<void(QTcpSocket &client, QTcpSocket &serverEnd, bool isLastSecond)> eachSecond;
    // Counted from the shut.
    qint64 boundMillis;
    const char *logged;
};

void PrintTo(const SlowPlainReader &reader, std::ostream *out)
{
    *out << reader.name;
}

class LingeringCloseTest : public test_support::LogCapturingTest,
                           public ::testing::WithParamInterface<SlowPlainReader>
{
};

// A plain socket closed after an answer lingers through LingeringClose. A
// reader that takes the answer slowly, through a small receive buffer, is
// still reading when a bound lets the connection go, the server's system
// holding megabytes of it: the bound ends the reading and dropping, never
// the delivery, so the reader gets all of the answer, then the end.
TEST_P(LingeringCloseTest, BoundLetsTheSystemDeliverTheRestOfTheAnswer)
{
    // Each run in a window of the lingering log of its own.
    static qint64 runs = 0;
    ManualClock clock(1'700'000'000'000,
                      (qint64(1) << 50) + ++runs * 10 * LingeringDeadline::windowMillis);
    LoopbackConnection connection;
    ASSERT_TRUE(connection.isConnected());
    QTcpSocket &client = connection.client();
    const QPointer<QTcpSocket> serverEnd = connection.serverSocket();
    client.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 * 1024);
    connection.stopReading();
    QByteArray answer(6 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < answer.size(); ++i)
        answer[i] = char((i / 251 + i * 7) & 0xff);
    serverEnd->write(answer);
    LingeringClose::close(serverEnd, {5000, 30000});
    const int serverDescriptor = int(serverEnd->socketDescriptor());

    QByteArray received;
    ASSERT_TRUE(waitUntil([&] {
        received += client.read(16 * 1024);
        return test_support::hasShutItsSending(serverDescriptor);
    }));
    const qint64 heldAtTheShut = test_support::unsentBytesOf(serverDescriptor);
    EXPECT_GE(heldAtTheShut, 1024 * 1024) << received.size() << " bytes read before";
    for (qint64 passed = 0; passed < GetParam().boundMillis; passed += 1000) {
        ASSERT_EQ(serverEnd->state(), QAbstractSocket::ConnectedState) << passed << " ms";
        GetParam().eachSecond(client, *serverEnd, passed + 1000 == GetParam().boundMillis);
        clock.advance(1000);
        GreenTimerContext::instance()->onTick();
    }
    ASSERT_TRUE(waitUntil([&] { return serverEnd->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, GetParam().logged), 1);

    client.setReadBufferSize(0);
    ASSERT_TRUE(waitUntil([&] {
        received += client.readAll();
        return client.state() == QAbstractSocket::UnconnectedState;
    }));
    received += client.readAll();
    EXPECT_EQ(received.size(), answer.size())
        << heldAtTheShut << " bytes held by the system at the shut";
    EXPECT_TRUE(received == answer);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, LingeringCloseTest,
    ::testing::Values(
        SlowPlainReader {"SendsNothing", [](QTcpSocket &, QTcpSocket &, bool) {}, 5000,
                         "The lingering connection from 127.0.0.1 is closed: its peer sent "
                         "nothing for 5000 ms and did not close ("},
        // Its last bytes still wait unread when the bound comes: a close
        // with them there is a reset.
        SlowPlainReader {"SendsUntilTheTotalBound",
                         [](QTcpSocket &client, QTcpSocket &serverEnd, bool isLastSecond) {
                             const int descriptor = int(serverEnd.socketDescriptor());
                             client.write(QByteArray(100, 'p'));
                             client.flush();
                             pollfd arrival {descriptor, POLLIN, 0};
                             ASSERT_EQ(::poll(&arrival, 1, 20000), 1);
                             if (!isLastSecond) {
                                 ASSERT_TRUE(waitUntil([&] {
                                     return test_support::unreadBytesOf(descriptor) == 0
                                         && serverEnd.bytesAvailable() == 0;
                                 }));
                             }
                         },
                         30000,
                         "The lingering connection from 127.0.0.1 is cut off: its peer was "
                         "still sending 30000 ms after the close, "}),
    [](const ::testing::TestParamInfo<SlowPlainReader> &info) { return info.param.name; });

} // namespace
