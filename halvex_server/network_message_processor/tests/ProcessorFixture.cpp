#include "ProcessorFixture.h"

#include "DataSyncRequiredEventSender.h"
#include "HalvexServerSettings.h"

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
#include "rooms/Room.h"
#include "server_properties/SelfSignedSslCertificateOptions.h"
#include "user_to_room_relations/UserToRoomRelationList.h"
#include "users/User.h"
#include "users/UserPassword.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using halvex_test_client::TestClient;
using namespace persistent_data_entities;

namespace {

// Making a key pair takes long; the tests share the first one made.
SelfSignedSslCertificateOptions &sharedCertificate()
{
    static SelfSignedSslCertificateOptions options;
    return options;
}

} // namespace

void ProcessorFixture::SetUp()
{
    LogCapturingTest::SetUp();
    auto *storage = new storage_impl::StorageImpl(
            tempPath() + QStringLiteral("/halvex_server_database_v9.db"), nullptr);
    m_engine = engine::Engine::create(storage, nullptr);
    if (!sharedCertificate().isNull())
        m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(sharedCertificate());
    m_server = std::make_unique<halvex_server_core::HalvexServer>(
            halvex_server_core::HalvexServerSettings(HostPort("127.0.0.1", 0), false,
                                                     tempPath() + QStringLiteral("/attachments"),
                                                     1800, 604800),
            m_engine, nullptr);
    m_processor = new network_message_processor::NetworkMessageProcessor(m_server.get(),
                                                                         m_server.get());
    QObject::connect(m_server.get(), &halvex_server_core::HalvexServer::networkMessage,
                     m_processor, &network_message_processor::NetworkMessageProcessor::onNetworkMessage);
    m_server->restartTcpUdpListeners();
    sharedCertificate() = m_engine->serverPropertyEngine()->selfSignedSslCertificateOptions();
}

void ProcessorFixture::TearDown()
{
    m_server.reset();
    delete m_engine;
    LogCapturingTest::TearDown();
}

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
    m_engine->userEngine()->updateUser(User(user.userId(), user.userName(), user.passwordHash(),
                                            UserStatus::Suspended, user.isAdmin(), user.properties(),
                                            user.createdUtcMillis(), Clock::current().utcMillis()));
}

void ProcessorFixture::settleDataSync()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3 * halvex_server_core::DataSyncRequiredEventSender::quietMillis)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

quint16 ProcessorFixture::port() const
{
    return m_server->listeningHostPort().port();
}

std::unique_ptr<TestClient> ProcessorFixture::handshakenClient()
{
    auto client = std::make_unique<TestClient>();
    if (!client->connectTo(port()))
        return nullptr;
    const auto response = client->handshake();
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
    if (!response || response->status() != LoginResponseStatus::Success) {
        ADD_FAILURE() << "The login of " << qPrintable(userName) << " failed";
        return nullptr;
    }
    if (!client->expect<client_server_protocol::UdpCryptKeyChangedEvent>())
        return nullptr;
    return client;
}
