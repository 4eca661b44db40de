#pragma once

#include "storage/StorageFailureCause.h"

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
    // How a caller starts the handler: runs process(), noting the storage's
    // write count first (answerDependsOnWrites). Throws what process throws.
    void run();
    // For callers outside request processing (the Web API): run();
    // a change the storage refused (the engine has undone it) is logged with
    // the request's type name and gives false, its cause in *failureCause,
    // and the handler is deleted later. The caller then answers with
    // storageFailureText of the cause.
    bool processUnlessStorageFails(const QString &requestTypeName,
                                   storage::StorageFailureCause *failureCause = nullptr);
    // What a requester is told of a change the storage refused:
    // "The server could not store the change." or, for a cause the database
    // named, "The server could not store the change: the disk is full".
    static QString storageFailureText(storage::StorageFailureCause cause
                                      = storage::StorageFailureCause::Other);
    // Whether the answer made now reports writes of the current turn, which
    // a rollback would undo, so that it must then go as a refusal: for an
    // answer made inside run(), whether the storage wrote since run() began;
    // for the answer of an asynchronous handler, made later, unless the
    // handler writes nothing at all.
    bool answerDependsOnWrites() const;
    // The response of a synchronous handler, or null for none.
    virtual client_server_protocol::Response *handle();
    // True for a handler whose request only reads, whatever it runs on.
    virtual bool writesNothing() const { return false; }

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
    qint64 writeCountNow() const;

    QByteArray m_connectionId;
    QByteArray m_userSessionId;
    QHostAddress m_peerAddress;
    qint64 m_userId = 0;
    halvex_server_core::HalvexServer *m_server = nullptr;
    QPointer<halvex_server_core::UserSession> m_sessionToEnd;
    // From run() until process() returns; -1 outside it.
    qint64 m_writeCountAtRun = -1;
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
