#pragma once

#include "ServerTest.h"

#include "UserSession.h"
#include "UserSessionPool.h"

#include "enumerations/ClientType.h"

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

    Device login(qint64 userId, persistent_data_entities::ClientType clientType
                                = persistent_data_entities::ClientType::Windows)
    {
        Device device;
        auto client = handshakenClient();
        if (!client)
            return device;
        // As a login does: the session is made and bound in one turn.
        device.session = m_server->userSessionPool()->createUserSession(
                userId, halvex_server_core::UserSession::generateUserSessionId(), clientType,
                QString(), QString(), QByteArray(), false);
        lastConnection()->setUserSessionId(device.session->userSessionId());
        device.client = client.get();
        m_clients.push_back(std::move(client));
        return device;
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
