#include "LoadServer.h"

#include "HalvexServer.h"
#include "LoadCertificate.h"
#include "ParentLifetime.h"
#include "HalvexServerSettings.h"
#include "HttpRequestProcessor.h"
#include "NetworkMessageProcessor.h"

#include "TcpConnection.h"
#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/UserEngine.h"
#include "storage_cache/StorageCache.h"
#include "storage_impl/StorageImpl.h"

#include "prime/Clock.h"
#include "rooms/Room.h"
#include "user_to_room_relations/UserToRoomRelationList.h"
#include "users/User.h"
#include "users/UserPassword.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>
#include <limits>


using namespace persistent_data_entities;

namespace {

// Also puts the members of the room into that many smaller rooms, in turn, as a
// company's department rooms beside its everyone room: each member then has
// room mates in two rooms.
void seedDepartments(engine::Engine *engine, const UserToRoomRelationList &everyone, int departmentCount)
{
    const qint64 now = Clock::current().utcMillis();
    for (int department = 0; department < departmentCount; ++department) {
        const qint64 roomId = engine->roomEngine()->nextRoomId();
        UserToRoomRelationList relations;
        for (qsizetype i = department; i < everyone.size(); i += departmentCount)
            relations.append(UserToRoomRelation(everyone.at(i).userId(), roomId, {}));
        engine->roomEngine()->createRoom(
                Room(roomId, RoomType::Public, QStringLiteral("Department %1").arg(department + 1), {},
                     now, now),
                relations);
    }
}

qint64 seed(engine::Engine *engine, int memberCount)
{
    const qint64 now = Clock::current().utcMillis();
    // One salted hash for every member: the load measures the fan-out, not the seeding.
    const QString passwordHash = UserPassword::storedFormOfPassword(QString::fromLatin1(loadMemberPassword));
    UserToRoomRelationList relations;
    const qint64 roomId = engine->roomEngine()->nextRoomId();
    for (int i = 1; i <= memberCount; ++i) {
        const qint64 userId = engine->userEngine()->nextUserId();
        engine->userEngine()->createUser(User(userId, QStringLiteral("member%1").arg(i), passwordHash,
                                              UserStatus::Active, false, UserProperties(), now, now));
        relations.append(UserToRoomRelation(userId, roomId, {}));
    }
    engine->roomEngine()->createRoom(Room(roomId, RoomType::Public, QStringLiteral("Load"), {}, now, now),
                                     relations);
    seedDepartments(engine, relations, qEnvironmentVariableIntValue("ROOM_LOAD_DEPARTMENTS"));
    return roomId;
}

} // namespace

int serveRoom(int memberCount)
{
    QTemporaryDir storageDir;
    // The storage as the server program has it: SQLite behind the cache.
    engine::Engine *engine = engine::Engine::create(
            storage_cache::StorageCache::create(
                    new storage_impl::StorageImpl(
                            storageDir.filePath(QStringLiteral("halvex_server_database_v9.db")), nullptr),
                    nullptr),
            nullptr);
    const qint64 roomId = seed(engine, memberCount);
    load_certificate::seedP256Certificate(engine);
    {
        halvex_server_core::HalvexServerSettings settings(
                HostPort("127.0.0.1", 0), false, storageDir.filePath(QStringLiteral("attachments")),
                1800, 604800);
        // Every member comes from 127.0.0.1, as a company's from behind one
        // address: one source may hold what all may while they log in.
        halvex_server_core::PortAdmissionLimits admission;
        admission.maxPerSource = std::numeric_limits<int>::max();
        settings.setPortAdmissionLimits(admission);
        halvex_server_core::HalvexServer server(settings, engine, nullptr);
        auto *processor = new network_message_processor::NetworkMessageProcessor(&server, &server);
        QObject::connect(&server, &halvex_server_core::HalvexServer::networkMessage, processor,
                         &network_message_processor::NetworkMessageProcessor::onNetworkMessage);
        // The Web API and its WebSocket events, as the server program has them.
        auto *httpProcessor = HttpRequestProcessor::create(&server, processor, QString(), &server);
        QObject::connect(&server, &halvex_server_core::HalvexServer::httpRequest, httpProcessor,
                         &HttpRequestProcessor::handleSocket);
        server.restartTcpUdpListeners();
        std::printf("%d %lld\n", server.listeningHostPort().port(), static_cast<long long>(roomId));
        std::fflush(stdout);
        load_support::runUntilStandardInputCloses();
    }
    delete engine;
    return 0;
}
