#pragma once

#include "ProcessorFixture.h"

#include "framework/Response.h"
#include "framework/ResponseError.h"

#include <memory>

// alice and bob share the room Workshop, carol belongs to no room of
// theirs, and root is an administrator in no room; each is logged in on a
// connection of its own.
class RoomMatesFixture : public ProcessorFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Sends the request built with the client's next request id and waits
    // for its response, passing over the events before it.
    template<typename ResponseType, typename RequestType, typename... Args>
    std::unique_ptr<ResponseType> ask(halvex_test_client::TestClient &client, Args &&...args)
    {
        client.send(RequestType(client.nextRequestId(), std::forward<Args>(args)...));
        return client.expectPassingOver<ResponseType>();
    }

    // The explanation of the ServerErrorEvent with which the server refuses a
    // message that has no response type of its own for errors.
    static QString refusalOf(halvex_test_client::TestClient &client);

    // The handler run at once, outside the dispatch, as the user's.
    template<typename Handler>
    std::unique_ptr<client_server_protocol::Response>
    handleDirectly(const typename Handler::RequestType &request, qint64 userId,
                   const QByteArray &userSessionId = QByteArray())
    {
        Handler handler(request);
        handler.setContext(userId, m_server.get(), QByteArray(), userSessionId);
        return std::unique_ptr<client_server_protocol::Response>(handler.handle());
    }

    // The one session of a logged-in user.
    halvex_server_core::UserSession *sessionOf(qint64 userId) const;

    // A message of the user in the room, made through the engine.
    qint64 postAs(qint64 userId, qint64 roomId, const QString &text);

    qint64 m_aliceId = 0;
    qint64 m_bobId = 0;
    qint64 m_carolId = 0;
    qint64 m_rootId = 0;
    qint64 m_roomId = 0;
    std::unique_ptr<halvex_test_client::TestClient> m_alice;
    std::unique_ptr<halvex_test_client::TestClient> m_bob;
    std::unique_ptr<halvex_test_client::TestClient> m_carol;
    std::unique_ptr<halvex_test_client::TestClient> m_root;
};

// Empty for success, else the error's text (never empty for an error).
QString errorOf(const client_server_protocol::Response *response);
