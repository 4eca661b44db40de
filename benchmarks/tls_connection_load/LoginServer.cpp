#include "LoginServer.h"

#include "HalvexServer.h"
#include "LoadCertificate.h"
#include "ParentLifetime.h"
#include "HalvexServerSettings.h"
#include "NetworkMessageProcessor.h"

#include "TcpConnection.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "storage_cache/StorageCache.h"
#include "storage_impl/StorageImpl.h"

#include "prime/Clock.h"
#include "users/User.h"
#include "users/UserPassword.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <limits>

using namespace persistent_data_entities;

namespace {

void seedUsers(engine::Engine *engine, int userCount)
{
    const qint64 now = Clock::current().utcMillis();
    // One salted hash for every user: the load measures the logins, not the seeding.
    const QString passwordHash = UserPassword::storedFormOfPassword(QString::fromLatin1(loginUserPassword));
    for (int i = 1; i <= userCount; ++i) {
        engine->userEngine()->createUser(User(engine->userEngine()->nextUserId(),
                                              QStringLiteral("user%1").arg(i), passwordHash,
                                              UserStatus::Active, false, UserProperties(), now, now));
    }
}

} // namespace

int serveLogins(const QString &storageDir, int userCount, quint16 port)
{
    const QDir dir(storageDir);
    // The storage as the server program has it: SQLite behind the cache.
    engine::Engine *engine = engine::Engine::create(
            storage_cache::StorageCache::create(
                    new storage_impl::StorageImpl(dir.filePath(QStringLiteral("halvex_server_database_v9.db")),
                                                  nullptr),
                    nullptr),
            nullptr);
    if (userCount > 0) {
        seedUsers(engine, userCount);
        load_certificate::seedP256Certificate(engine);
    }
    {
        halvex_server_core::HalvexServerSettings settings(
                HostPort("127.0.0.1", port), false, dir.filePath(QStringLiteral("attachments")),
                1800, 604800);
        // Every client comes from 127.0.0.1, as a company's from behind one
        // address, and a storm has them all logging in at once: one source
        // may hold what all may.
        halvex_server_core::PortAdmissionLimits admission;
        admission.maxPerSource = std::numeric_limits<int>::max();
        settings.setPortAdmissionLimits(admission);
        halvex_server_core::HalvexServer server(settings, engine, nullptr);
        auto *processor = new network_message_processor::NetworkMessageProcessor(&server, &server);
        QObject::connect(&server, &halvex_server_core::HalvexServer::networkMessage, processor,
                         &network_message_processor::NetworkMessageProcessor::onNetworkMessage);
        server.restartTcpUdpListeners();
        std::printf("serving %d %lld\n", server.listeningHostPort().port(),
                    static_cast<long long>(QCoreApplication::applicationPid()));
        std::fflush(stdout);
        load_support::runUntilStandardInputCloses();
    }
    delete engine;
    return 0;
}
