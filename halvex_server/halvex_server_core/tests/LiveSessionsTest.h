#pragma once

#include "ServerTest.h"

#include "UserSession.h"
#include "UserSessionPool.h"

#include "enumerations/ClientType.h"
#include "messages/connection/PingRequest.h"
#include "messages/connection/PingResponse.h"

#include <memory>
#include <vector>

// A listening server with logged-in devices: each device is a session bound
// to a connected TLS test client, as after a login.
class LiveSessionsTest : public ServerTest
{
protected:
    struct Device
    {
        halvex_server_core::UserSession *session = nullptr;
        halvex_test_client::TestClient *client = nullptr;
    };

    // A connected client and the server's side of it, not logged in yet.
    struct Connected
    {
        std::unique_ptr<halvex_test_client::TestClient> client;
        tcp_connection::TcpConnection *connection = nullptr;
    };

    Connected handshaken()
    {
        Connected result;
        result.client = handshakenClient();
        if (result.client)
            result.connection = lastConnection();
        return result;
    }

    // The server learns of the connection from a ping, which needs no
    // handshake.
    Connected connectedWithoutHandshake()
    {
        Connected result;
        auto client = std::make_unique<halvex_test_client::TestClient>();
        if (!client->connectTo(port()))
            return result;
        client->send(client_server_protocol::PingRequest(1, 0, 0));
        if (!client->expect<client_server_protocol::PingResponse>())
            return result;
        result.client = std::move(client);
        result.connection = lastConnection();
        return result;
    }

    // As a login does: the session is made and bound in one turn, so several
    // of these in a row are logins that the server handles together.
    Device login(qint64 userId, Connected connected,
                 persistent_data_entities::ClientType clientType
                 = persistent_data_entities::ClientType::Windows)
    {
        Device device;
        if (!connected.client)
            return device;
        device.session = m_server->userSessionPool()->createUserSession(
                userId, halvex_server_core::UserSession::generateUserSessionId(), clientType,
                QString(), QString(), QByteArray(), false);
        connected.connection->setUserSessionId(device.session->userSessionId());
        device.client = connected.client.get();
        m_clients.push_back(std::move(connected.client));
        return device;
    }

    Device login(qint64 userId, persistent_data_entities::ClientType clientType
                                = persistent_data_entities::ClientType::Windows)
    {
        return login(userId, handshaken(), clientType);
    }

    // Lets the deferred work of this turn run, then drops what every client got.
    void drainAll(int millis = 150)
    {
        settle(millis);
        for (auto &client : m_clients)
            client->messagesWithin(0);
    }

    std::vector<std::unique_ptr<halvex_test_client::TestClient>> m_clients;
};
