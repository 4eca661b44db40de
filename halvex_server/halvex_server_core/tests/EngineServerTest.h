#pragma once

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "TcpConnection.h"
#include "TestClient.h"
#include "engine/Engine.h"

#include "prime/ManualClock.h"
#include "test_support/LogCapturingTest.h"

#include <QPointer>

#include <memory>
#include <vector>

// The whole server core over the real engine and a SQLite database in a
// temporary folder: users 1 and 2 share the public room 5. The server and
// the engine can be stopped and started again over the same database.
class EngineServerTest : public test_support::LogCapturingTest
{
protected:
    static constexpr int webApiSessionTimeoutInSec = 1800;
    static constexpr int mobileSessionTimeoutInSec = 604800;

    void SetUp() override;
    void TearDown() override;

    void startEngine();
    void stopEngine();
    void startServer();
    void stopServer();
    static void settle(int millis = 100);

    halvex_server_core::UserSessionPool *pool() const { return m_server->userSessionPool(); }
    quint16 port() const { return m_server->listeningHostPort().port(); }

    halvex_server_core::UserSession *createSession(qint64 userId,
                                                   persistent_data_entities::ClientType clientType,
                                                   const QString &clientDeviceToken = QString());
    // A TLS client bound to a new session of the user, as after a login.
    halvex_server_core::UserSession *login(qint64 userId, halvex_test_client::TestClient **client);
    // A further TLS client bound to the session, after its earlier ones.
    halvex_test_client::TestClient *bindClient(halvex_server_core::UserSession *session);
    // A TLS client that completed its handshake, kept by the test;
    // m_lastConnection is its server side.
    halvex_test_client::TestClient *handshakenClient();

    ManualClock m_clock;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<halvex_server_core::HalvexServer> m_server;
    std::vector<std::unique_ptr<halvex_test_client::TestClient>> m_clients;
    QPointer<tcp_connection::TcpConnection> m_lastConnection;
};
