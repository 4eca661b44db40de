#pragma once

#include "HttpServerLimits.h"

#include <QObject>

class HttpRequest;
class HttpRequestContext;
class HttpSession;
class HttpSessionPool;
class QTcpSocket;

// The HTTP/1.1 server over sockets its owner accepted (and encrypted): it
// parses each connection's requests, announces each through httpRequest and
// writes the answers back in request order, keeping the connection open as
// HTTP/1.0 and 1.1 say. Bad input and exceeded limits are answered with a
// status and "Connection: close", after the answers to earlier requests.
//
//   auto *server = new HttpServer(limits, this);
//   connect(server, &HttpServer::httpRequest, this, [](HttpRequestContext *context) {
//       context->response()->sendMessageBody("hello");
//   });
//   server->handleIncomingConnection(socket);
class HttpServer : public QObject
{
    Q_OBJECT

public:
    explicit HttpServer(QObject *parent);
    HttpServer(const HttpServerLimits &limits, QObject *parent);
    ~HttpServer() override;

    const HttpServerLimits &limits() const { return m_limits; }
    HttpSessionPool *sessionPool() const { return m_sessionPool; }
    // Connections being served now.
    int connectionCount() const { return m_connectionCount; }

    // Factories a subclass may override.
    virtual HttpSession *createHttpSession();
    virtual HttpRequestContext *createHttpRequestContext(HttpRequest *request);

public slots:
    // Takes the socket (open, on this thread) and serves it until it closes.
    void handleIncomingConnection(QTcpSocket *socket);

signals:
    // Once per parsed request. The receiver answers through the context's
    // response; it does not own the context.
    void httpRequest(HttpRequestContext *context);

private:
    HttpServerLimits m_limits;
    HttpSessionPool *m_sessionPool;
    int m_connectionCount = 0;
};
