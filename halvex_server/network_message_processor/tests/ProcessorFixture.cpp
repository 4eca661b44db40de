/*
 * Builds the server under test for the processor tests. SetUp creates an engine over a SQLite file
 * in the test's temporary folder and stores the test certificate as the server's self-signed
 * options. It then starts the server, with the processor connected to its networkMessage signal.
 * Helpers seed users, rooms and suspensions directly through the engine, and make clients that
 * connect, handshake and log in. The engine outlives every server restart, and TearDown destroys
 * the server before the engine.
 */
#include "ProcessorFixture.h"

#include "DataSyncRequiredEventSender.h"
#include "HalvexServerSettings.h"
#include "SslCertificateManager.h"

#include "TcpConnection.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/connection/UdpCryptKeyChangedEvent.h"
#include "messages/sessions/LoginResponse.h"
#include "storage_impl/StorageImpl.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"
#include "rooms/Room.h"
#include "server_properties/SelfSignedSslCertificateOptions.h"
#include "user_to_room_relations/UserToRoomRelationList.h"
#include "users/User.h"
#include "users/UserPassword.h"

#include "test_support/TestServerCertificates.h"
#include "test_support/WaitUntil.h"

using halvex_test_client::TestClient;
using namespace persistent_data_entities;

void ProcessorFixture::SetUp()
{
    LogCapturingTest::SetUp();
    auto *storage = new storage_impl::StorageImpl(
            tempPath() + QStringLiteral("/halvex_server_database_v9.db"), nullptr);
    m_engine = engine::Engine::create(storage, nullptr);
    // Stored as the server stores the one it makes on its first start.
    m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(
            halvex_server_core::SslCertificateManager::storedFormOf(
                    test_support::testServerCertificate()));
    restartServer();
}

void ProcessorFixture::restartServer()
{
    // The old server is destroyed before the new one is built, so only one server is alive at a
    // time.
    m_server.reset();
    m_server = std::make_unique<halvex_server_core::HalvexServer>(serverSettings(), m_engine,
                                                                  nullptr);
    m_processor = new network_message_processor::NetworkMessageProcessor(m_server.get(),
                                                                         m_server.get());
    // Each networkMessage the server emits is routed to the processor's onNetworkMessage.
    QObject::connect(m_server.get(), &halvex_server_core::HalvexServer::networkMessage,
                     m_processor, &network_message_processor::NetworkMessageProcessor::onNetworkMessage);
    // Listening starts only after the processor is connected, so no message can arrive that
    // nothing handles.
    m_server->restartTcpUdpListeners();
}

halvex_server_core::HalvexServerSettings ProcessorFixture::serverSettings()
{
    // Port 0 lets the system choose a free port, which port() reports afterwards.
    return halvex_server_core::HalvexServerSettings(HostPort("127.0.0.1", 0), false,
                                                    tempPath() + QStringLiteral("/attachments"),
                                                    1800, 604800);
}

void ProcessorFixture::TearDown()
{
    // The server holds the raw engine pointer, so it must go before the engine is deleted.
    m_server.reset();
    delete m_engine;
    LogCapturingTest::TearDown();
}

// Stores an active user under the engine's next id, with the stored form of the password. Its
// created and modified times are both now.
qint64 ProcessorFixture::createUser(const QString &userName, const QString &password, bool isAdmin)
{
    const qint64 now = Clock::current().utcMillis();
    const qint64 userId = m_engine->userEngine()->nextUserId();
    m_engine->userEngine()->createUser(User(userId, userName, UserPassword::storedFormOfPassword(password),
                                            UserStatus::Active, isAdmin, UserProperties(), now, now));
    return userId;
}

qint64 ProcessorFixture::createRoom(const QString &roomName, const QList<qint64> &memberIds)
{
    const qint64 now = Clock::current().utcMillis();
    const qint64 roomId = m_engine->roomEngine()->nextRoomId();
    // The memberships are built with the new room id before the room exists and are written
    // together with it, each with empty properties.
    UserToRoomRelationList relations;
    for (qint64 userId : memberIds)
        relations.append(UserToRoomRelation(userId, roomId, {}));
    m_engine->roomEngine()->createRoom(Room(roomId, RoomType::Public, roomName, {}, now, now),
                                       relations);
    return roomId;
}

void ProcessorFixture::suspendUser(qint64 userId)
{
    const User user = m_engine->userEngine()->findUserByUserId(userId);
    // Every field is copied from the stored user except the status, which becomes Suspended, and
    // the modified time, which becomes now.
    m_engine->userEngine()->updateUser(User(user.userId(), user.userName(), user.passwordHash(),
                                            UserStatus::Suspended, user.isAdmin(), user.properties(),
                                            user.createdUtcMillis(), Clock::current().utcMillis()));
}

void ProcessorFixture::settleDataSync()
{
    // The sender holds requests while its timer runs and sends them when it
    // fires, which a test's manual clock holds back: the wait ends when none
    // of its timers is armed, or after three quiet times.
    const auto senders
            = m_server->findChildren<halvex_server_core::DataSyncRequiredEventSender *>();
    // Inside this helper the assertion only returns from it: the test itself goes on.
    ASSERT_FALSE(senders.isEmpty());
    // The wait's result is ignored, so timers still armed after three quiet periods do not fail
    // the test.
    test_support::waitUntil(
            [&senders] {
                for (const auto *sender : senders) {
                    for (const GreenTimer *timer : sender->findChildren<GreenTimer *>()) {
                        if (timer->isActive())
                            return false;
                    }
                }
                return true;
            },
            3 * halvex_server_core::DataSyncRequiredEventSender::quietMillis);
}

quint16 ProcessorFixture::port() const
{
    return m_server->listeningHostPort().port();
}

std::unique_ptr<TestClient> ProcessorFixture::handshakenClient()
{
    return handshakenClientFrom(QHostAddress());
}

std::unique_ptr<TestClient> ProcessorFixture::handshakenClientFrom(const QHostAddress &localAddress)
{
    auto client = std::make_unique<TestClient>();
    // A null address means no binding. A failed bind, like a failed connect, gives null without
    // recording a failure.
    if (!localAddress.isNull() && !client->bindLocalAddress(localAddress))
        return nullptr;
    if (!client->connectTo(port()))
        return nullptr;
    const auto response = client->handshake();
    // A refused handshake also gives null, so the caller must check the result.
    if (!response || response->error().errorCode() != client_server_protocol::ResponseErrorCode::NoError)
        return nullptr;
    return client;
}

std::unique_ptr<TestClient> ProcessorFixture::loggedInClient(const QString &userName,
                                                              const QString &password)
{
    auto client = handshakenClient();
    if (!client)
        return nullptr;
    const auto response = client->login(userName, password);
    // Unlike a failed connection, a failed login records a test failure here.
    if (!response || response->status() != LoginResponseStatus::Success) {
        ADD_FAILURE() << "The login of " << qPrintable(userName) << " failed";
        return nullptr;
    }
    // The event that follows a successful login is taken here, so a test's first expected message
    // is one it caused itself.
    if (!client->expect<client_server_protocol::UdpCryptKeyChangedEvent>())
        return nullptr;
    return client;
}
