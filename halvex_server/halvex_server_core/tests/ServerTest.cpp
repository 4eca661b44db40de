/*
 * Runs a real server on a loopback port picked by the system, with a fixed test certificate and
 * in-memory user and TLS sources. Its networkMessage signal is hooked so that each incoming
 * message has its type recorded and its connection remembered, and so that handshakes and pings
 * are answered by answer(). handshakenClient() connects a TestClient and completes a handshake.
 * loggedInClient() builds on that: it creates a session in the server's pool, binds the latest
 * connection to it, and reads the events that follow. waitForSocketWorkers() posts markers to
 * every socket worker thread, so tests and TearDown can wait until those threads have worked
 * through their queues.
 */
#include "ServerTest.h"
#include "SslCertificateManager.h"


#include "messages/connection/HandshakeRequest.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/connection/PingRequest.h"
#include "messages/connection/PingResponse.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "impl/TcpSocketWorkerThread.h"

#include "test_support/TestServerCertificates.h"
#include "test_support/WaitUntil.h"

#include <QSet>

#include <atomic>
#include <memory>

using namespace client_server_protocol;
using halvex_server_core::HalvexServer;
using halvex_server_core::HalvexServerSettings;
using halvex_server_core::UserSession;
using halvex_server_core::SslCertificateManager;
using halvex_test_client::TestClient;
using tcp_connection::TcpConnection;
using test_support::waitUntil;

namespace {

// Only handshakes and pings get a reply; any other message type is recorded by the fixture and
// left unanswered.
void answer(const NetworkMessage &message, TcpConnection *connection)
{
    if (message.type() == NetworkMessageType::HandshakeRequest) {
        const auto &handshake = static_cast<const HandshakeRequest &>(message);
        connection->setClientProtocolVersion(handshake.clientProtocolVersion());
        // The response carries the request's id, so the client can pair it with its request; the
        // other arguments are fixed for every connection.
        connection->sendToClient(HandshakeResponse(handshake.requestId(), ResponseError(),
                                                   21, 21, HostPort(), QByteArray(), {}));
    } else if (message.type() == NetworkMessageType::PingRequest) {
        const auto &ping = static_cast<const PingRequest &>(message);
        // The client's own timestamp goes back unchanged with the request id.
        connection->sendToClient(
                PingResponse(ping.requestId(), ping.clientTimestampUtcInMillis(), 0));
    }
}

} // namespace

void ServerTest::SetUp()
{
    LogCapturingTest::SetUp();
    // With a readable certificate already stored, the server reads it instead of making and
    // writing a new self-signed one in every test.
    m_tlsOptions.storeSelfSigned(
            SslCertificateManager::storedFormOf(test_support::testServerCertificate()));
    // Port 0 lets the system choose a free port; port() reads the one actually bound from
    // listeningHostPort().
    m_server = std::make_unique<HalvexServer>(
            HalvexServerSettings(HostPort("127.0.0.1", 0), false, tempPath() + "/attachments",
                                 1800, 604800),
            &m_users, &m_tlsOptions, nullptr);
    // Using the server as the context object disconnects the lambda when m_server is destroyed in
    // TearDown.
    QObject::connect(m_server.get(), &HalvexServer::networkMessage, m_server.get(),
                     [this](const NetworkMessage &message, TcpConnection *connection) {
                         m_receivedTypes.append(message.type());
                         m_lastConnection = connection;
                         answer(message, connection);
                     });
    // Nothing listens before this call, so port() and the client helpers are usable only once
    // SetUp has finished.
    m_server->restartTcpUdpListeners();
}

void ServerTest::TearDown()
{
    // Destroying the server before the wait lets whatever it hands to the workers while shutting
    // down be drained by that wait.
    m_server.reset();
    // Workers end on their own threads; what they still log belongs to this
    // test, not the next.
    EXPECT_TRUE(waitForSocketWorkers());
    LogCapturingTest::TearDown();
}

quint16 ServerTest::port() const
{
    return m_server->listeningHostPort().port();
}

int ServerTest::connectionCount() const
{
    return m_server->tcpConnectionPool()->connectionCount();
}

std::unique_ptr<TestClient> ServerTest::handshakenClient(bool allowsCompression)
{
    auto client = std::make_unique<TestClient>();
    // Failures return null instead of asserting, so callers must check the pointer.
    if (!client->connectTo(port()))
        return nullptr;
    QList<NetworkMessageType> types {NetworkMessageType::PingRequest};
    if (allowsCompression)
        types.append(NetworkMessageType::NetworkMessageWithCompressedArgsDataMark);
    // The type list always holds PingRequest and gains the compressed-args mark only when
    // allowsCompression is set.
    client->send(HandshakeRequest(1, protocolVersion, HostPort("127.0.0.1", port()), types));
    if (!client->expect<HandshakeResponse>())
        return nullptr;
    return client;
}

std::unique_ptr<TestClient> ServerTest::loggedInClient(bool allowsCompression)
{
    auto client = handshakenClient(allowsCompression);
    if (!client)
        return nullptr;
    // A user of its own: the sessions of one user hear of each other.
    static qint64 userCount = 0;
    const UserSession *session = m_server->userSessionPool()->createUserSession(
            ++userCount, UserSession::generateUserSessionId(),
            persistent_data_entities::ClientType::LinuxDesktop, QString(), QString(), QByteArray(),
            false);
    // This is the connection whose handshake arrived last, which is this client's as long as no
    // other client sent anything after it.
    lastConnection()->setUserSessionId(session->userSessionId());
    // The session's key and its user's presence follow the login, as they
    // do a real one.
    QSet<qint16> awaited {NetworkMessageType(NetworkMessageType::UdpCryptKeyChangedEvent).toInt16(),
                          NetworkMessageType(NetworkMessageType::PresenceStatusChangedEvent).toInt16()};
    // The two events may come in either order, and any other message read meanwhile is dropped; a
    // null message ends the login with null.
    while (!awaited.isEmpty()) {
        const std::unique_ptr<NetworkMessage> message = client->nextMessage();
        if (!message)
            return nullptr;
        awaited.remove(message->type().toInt16());
    }
    // What else a session's start announces, to the session itself.
    client->messagesWithin(100);
    // Makes sure the socket worker has handled the session binding before the client is handed
    // out.
    if (!waitForSocketWorkers())
        return nullptr;
    return client;
}

bool ServerTest::waitForSocketWorkers()
{
    // Two rounds: a flush that the first round's events scheduled is handled
    // before the second round's marker.
    for (int round = 0; round < 2; ++round) {
        const auto &threads = tcp_connection_impl::socketWorkerThreads();
        // Shared, so lambdas that run after a timed-out wait has returned still increment a live
        // counter.
        const auto handled = std::make_shared<std::atomic<int>>(0);
        for (const auto &thread : threads) {
            // Moving the marker to the worker's thread makes the queued lambda run there, after
            // everything posted to that thread earlier.
            auto *marker = new QObject;
            marker->moveToThread(thread.get());
            QMetaObject::invokeMethod(
                    marker,
                    [marker, handled] {
                        ++*handled;
                        // deleteLater frees the marker on the worker's own thread.
                        marker->deleteLater();
                    },
                    Qt::QueuedConnection);
        }
        // With three worker threads, for example, a round ends once the counter reaches 3; a
        // timeout returns false without a second round.
        if (!waitUntil([&] { return *handled == int(threads.size()); }))
            return false;
    }
    return true;
}

void ServerTest::settle(int millis)
{
    test_support::runEventLoopFor(millis);
}
