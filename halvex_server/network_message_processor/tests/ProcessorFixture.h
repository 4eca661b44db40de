#pragma once

#include "HalvexServer.h"
#include "NetworkMessageProcessor.h"
#include "TestClient.h"

#include "test_support/LogCapturingTest.h"

#include <QHostAddress>
#include <QList>
#include <QString>

#include <memory>

namespace engine {
class Engine;
}

// How long a client must hear nothing before a test says that nothing came.
inline constexpr int silenceMs = 300;

// The real server over a SQLite storage in a temporary folder, listening on
// a port of the system's choice, with the network message processor wired
// to it as the application wires it. Users and rooms are made through the
// engine.
class ProcessorFixture : public test_support::LogCapturingTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // What the server is started with: a fixture may change the defaults.
    virtual halvex_server_core::HalvexServerSettings serverSettings();

    // The server stops and starts again over the same engine, on another
    // port.
    void restartServer();

    qint64 createUser(const QString &userName, const QString &password, bool isAdmin = false);
    qint64 createRoom(const QString &roomName, const QList<qint64> &memberIds);
    void suspendUser(qint64 userId);
    // Lets the requests to resynchronise that seeding made go out (to nobody
    // yet), so that they do not reach the clients a test connects next.
    void settleDataSync();

    quint16 port() const;
    // Connected (from the local address when one is given) and hand-shaken.
    std::unique_ptr<halvex_test_client::TestClient>
    handshakenClientFrom(const QHostAddress &localAddress);
    // Connected and hand-shaken.
    std::unique_ptr<halvex_test_client::TestClient> handshakenClient();
    // Connected, hand-shaken and logged in; the events that follow the login
    // (the session's UDP key) are taken.
    std::unique_ptr<halvex_test_client::TestClient> loggedInClient(const QString &userName,
                                                                   const QString &password);

    engine::Engine *m_engine = nullptr;
    std::unique_ptr<halvex_server_core::HalvexServer> m_server;
    network_message_processor::NetworkMessageProcessor *m_processor = nullptr;
};
