#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>

namespace client_server_protocol {
class Response;
}

namespace engine {
class Engine;
}

namespace halvex_server_core {
class HalvexServer;
class UserSession;
} // namespace halvex_server_core

namespace tcp_connection {
class TcpConnection;
}

namespace network_message_processor {

// One client request served by one short-lived object: a factory makes it
// and sets its context, the caller connects responseCreated and calls
// process(); the handler emits at most one response and deletes itself.
//
// A synchronous handler overrides handle() only. An asynchronous one
// overrides process(), starts its work there and calls finalize() when the
// work ends; what it starts is its child or is dropped with it. A handler
// still at work when its server is destroyed is deleted with the server,
// unanswered. The receiver of responseCreated takes the response; a response
// that nobody receives any more (its connection has gone) is deleted.
class RequestHandler : public QObject
{
    Q_OBJECT

public:
    RequestHandler();

    void setContext(qint64 userId, halvex_server_core::HalvexServer *server,
                    const QByteArray &connectionId, const QByteArray &userSessionId);

    // -1 before login.
    qint64 userId() const { return m_userId; }
    halvex_server_core::HalvexServer *server() const { return m_server; }
    engine::Engine *engine() const;
    const QByteArray &connectionId() const { return m_connectionId; }
    const QByteArray &userSessionId() const { return m_userSessionId; }
    // Null without a connection id (a Web API request) or once it has gone.
    tcp_connection::TcpConnection *connection() const;
    // Null before login or once the session has gone.
    halvex_server_core::UserSession *userSession() const;
    // Where the request came from: the peer of its connection or of its Web
    // API request, as whoever made the handler set it. Null when unknown.
    const QHostAddress &peerAddress() const { return m_peerAddress; }
    void setPeerAddress(const QHostAddress &peerAddress) { m_peerAddress = peerAddress; }

    // Emits what handle() returns, if anything, and deletes the handler later.
    virtual void process();
    // For callers outside request processing (the Web API): runs process();
    // a change the storage refused (the engine has undone it) is logged with
    // the request's type name and gives false, and the handler is deleted
    // later. The caller then answers with storageFailureText.
    bool processUnlessStorageFails(const QString &requestTypeName);
    // What a requester is told of a change the storage refused.
    static const QString &storageFailureText();
    // The response of a synchronous handler, or null for none.
    virtual client_server_protocol::Response *handle();

signals:
    void responseCreated(client_server_protocol::Response *response);

public slots:
    // How an asynchronous handler ends: emits the response, deletes the handler later.
    void finalize(client_server_protocol::Response *response);

protected:
    // Ends the session after the response has left, and after whatever
    // waits for the storage's commit before it: a client that ends its own
    // session still hears the answer before its connection closes.
    void endSessionAfterResponse(halvex_server_core::UserSession *session);

private:
    void emitResponse(client_server_protocol::Response *response);
    void endSessionIfAsked();

    QByteArray m_connectionId;
    QByteArray m_userSessionId;
    QHostAddress m_peerAddress;
    qint64 m_userId = 0;
    halvex_server_core::HalvexServer *m_server = nullptr;
    QPointer<halvex_server_core::UserSession> m_sessionToEnd;
};

// The base of every handler: the handler is a function of its typed request,
// of which it keeps a copy.
template<typename Request>
class TypedRequestHandler : public RequestHandler
{
public:
    using RequestType = Request;

    explicit TypedRequestHandler(const Request &request)
        : m_request(request)
    {
    }

    const Request &request() const { return m_request; }

private:
    Request m_request;
};

} // namespace network_message_processor
