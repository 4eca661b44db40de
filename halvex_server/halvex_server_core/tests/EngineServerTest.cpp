/*
 * Implements the EngineServerTest fixture: a HalvexServer on loopback, backed by the real engine,
 * with a message handler that only answers handshakes. That handler records the connection of
 * every message in m_lastConnection. Test clients come from handshakenClient, which completes a
 * handshake and keeps the client in m_clients; login and bindClient then tie that newest
 * connection to a user session from the server's session pool. Starting and stopping are split
 * into separate steps, so a test can restart the server or the engine over the same database,
 * always stopping the server before the engine it was given.
 */
#include "EngineServerTest.h"
#include "SslCertificateManager.h"

#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "engine/RoomEngine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "messages/connection/HandshakeRequest.h"
#include "messages/connection/HandshakeResponse.h"
#include "storage_impl/StorageImpl.h"

#include "rooms/Room.h"
#include "user_to_room_relations/UserToRoomRelation.h"
#include "users/User.h"

#include "test_support/TestServerCertificates.h"
#include "test_support/WaitUntil.h"

using namespace persistent_data_entities;
using client_server_protocol::HandshakeRequest;
using client_server_protocol::HandshakeResponse;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;
using halvex_server_core::HalvexServer;
using halvex_server_core::HalvexServerSettings;
using halvex_server_core::SslCertificateManager;
using halvex_server_core::UserSession;
using halvex_test_client::TestClient;

void EngineServerTest::SetUp()
{
    LogCapturingTest::SetUp();
    // The engine must exist before the data below is written and before the server that is handed
    // it.
    startEngine();
    for (qint64 userId : {1, 2})
        m_engine->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                QStringLiteral("hash"), UserStatus::Active, false,
                                                {}, 1, 1));
    m_engine->roomEngine()->createRoom(Room(5, RoomType::Public, QStringLiteral("Room 5"), {}, 1, 1),
                                       {UserToRoomRelation(1, 5, {}), UserToRoomRelation(2, 5, {})});
    // Stored as the server stores the one it makes on its first start; a
    // restart in a test finds what the server itself kept.
    m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(
            SslCertificateManager::storedFormOf(test_support::testServerCertificate()));
    startServer();
}

void EngineServerTest::TearDown()
{
    // The server holds a raw pointer to the engine, so it is stopped first.
    stopServer();
    stopEngine();
    LogCapturingTest::TearDown();
}

void EngineServerTest::startEngine()
{
    m_engine.reset(engine::Engine::create(
            new storage_impl::StorageImpl(tempPath() + QStringLiteral("/server.db"), nullptr),
            nullptr));
}

void EngineServerTest::stopEngine()
{
    m_engine.reset();
}

void EngineServerTest::startServer()
{
    // The address is given port 0; tests reach the server through port(), which reads the port it
    // is actually listening on.
    m_server = std::make_unique<HalvexServer>(
            HalvexServerSettings(HostPort(QStringLiteral("127.0.0.1"), 0), false,
                                 tempPath() + QStringLiteral("/attachments"),
                                 webApiSessionTimeoutInSec, mobileSessionTimeoutInSec),
            m_engine.get(), nullptr);
    // A stand-in for the request processing: handshakes only.
    QObject::connect(m_server.get(), &HalvexServer::networkMessage, m_server.get(),
                     [this](const NetworkMessage &message,
                            tcp_connection::TcpConnection *connection) {
                         // Every message, of any type, moves m_lastConnection to its connection,
                         // so tests see whichever connection sent something last.
                         m_lastConnection = connection;
                         if (message.type() != NetworkMessageType::HandshakeRequest)
                             return;
                         const auto &handshake = static_cast<const HandshakeRequest &>(message);
                         connection->setClientProtocolVersion(handshake.clientProtocolVersion());
                         // The response carries the request's id back to the client.
                         connection->sendToClient(HandshakeResponse(handshake.requestId(), {}, 21,
                                                                    21, HostPort(), {}, {}));
                     });
    m_server->restartTcpUdpListeners();
}

void EngineServerTest::stopServer()
{
    // Clients are dropped first, so their sockets close while the server still exists; settle then
    // lets the resulting events run.
    m_clients.clear();
    m_server.reset();
    settle(50);
}

void EngineServerTest::settle(int millis)
{
    test_support::runEventLoopFor(millis);
}

UserSession *EngineServerTest::createSession(qint64 userId, ClientType clientType,
                                             const QString &clientDeviceToken)
{
    return pool()->createUserSession(userId, UserSession::generateUserSessionId(), clientType,
                                     clientDeviceToken, QString(), QByteArray(), false);
}

UserSession *EngineServerTest::login(qint64 userId, TestClient **client)
{
    TestClient *connected = handshakenClient();
    // On failure *client is left as it was.
    if (!connected)
        return nullptr;
    // Every login session is a Windows client, and its id is set on the server side of the
    // handshaken client.
    UserSession *session = createSession(userId, ClientType::Windows);
    m_lastConnection->setUserSessionId(session->userSessionId());
    *client = connected;
    return session;
}

TestClient *EngineServerTest::bindClient(UserSession *session)
{
    TestClient *connected = handshakenClient();
    if (connected)
        m_lastConnection->setUserSessionId(session->userSessionId());
    return connected;
}

TestClient *EngineServerTest::handshakenClient()
{
    auto connected = std::make_unique<TestClient>();
    // On any failure the unique_ptr frees the client; only a client that got its HandshakeResponse
    // and has a recorded connection is kept.
    if (!connected->connectTo(port()))
        return nullptr;
    connected->send(HandshakeRequest(1, 21, HostPort(QStringLiteral("127.0.0.1"), port()),
                                     {NetworkMessageType::PingRequest}));
    if (!connected->expect<HandshakeResponse>() || !m_lastConnection)
        return nullptr;
    // m_clients owns the client until stopServer, so the returned pointer stays valid until then.
    m_clients.push_back(std::move(connected));
    return m_clients.back().get();
}
