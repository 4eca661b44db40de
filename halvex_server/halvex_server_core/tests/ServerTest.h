#pragma once

#include "HalvexServer.h"
#include "InMemoryTlsOptionsSource.h"
#include "InMemoryUserLookup.h"

#include "framework/NetworkMessageType.h"
#include "TcpConnection.h"
#include "TestClient.h"

#include "prime/ManualClock.h"
#include "test_support/LogCapturingTest.h"

#include <QList>
#include <QPointer>

#include <memory>

// A listening server on a port of the system's choice, with the clock in the
// test's hands and a stand-in for the request processing: it answers
// handshakes (recording the client's protocol version) and pings, and keeps
// the type of every message that arrives.
class ServerTest : public test_support::LogCapturingTest
{
protected:
    static constexpr int protocolVersion = 21;

    void SetUp() override;
    void TearDown() override;

    quint16 port() const;
    // A client connected over TLS that completed its handshake.
    std::unique_ptr<halvex_test_client::TestClient> handshakenClient(bool allowsCompression = false);
    // The same, its connection bound to a session of its own as a login
    // binds it, and its socket worker told so.
    std::unique_ptr<halvex_test_client::TestClient> loggedInClient(bool allowsCompression = false);
    // The server side of the connection that sent the latest message.
    tcp_connection::TcpConnection *lastConnection() const { return m_lastConnection; }
    int connectionCount() const;
    // Lets the event loops of the main and worker threads run for a moment:
    // for checks that something does not happen.
    static void settle(int millis = 100);
    // Every socket worker thread has handled what was posted to it before,
    // and what that posted in turn: the workers of closed connections have
    // written, logged and ended all they are going to.
    static bool waitForSocketWorkers();

    ManualClock m_clock;
    InMemoryTlsOptionsSource m_tlsOptions;
    InMemoryUserLookup m_users;
    std::unique_ptr<halvex_server_core::HalvexServer> m_server;
    QList<client_server_protocol::NetworkMessageType> m_receivedTypes;
    QPointer<tcp_connection::TcpConnection> m_lastConnection;
};
