#pragma once

#include "HttpHeaders.h"
#include "HttpServerLimits.h"

#include <QObject>

#include <memory>

class HttpRequest;
class HttpRequestContext;
class HttpSession;
class HttpSessionPool;
class MemoryBudget;
class QTcpSocket;

// The HTTP/1.1 server over sockets its owner accepted (and encrypted): it
// parses each connection's requests, announces each through httpRequest and
// writes the answers back in request order, keeping the connection open as
// HTTP/1.0 and 1.1 say. Bad input and exceeded limits are answered with a
// status and "Connection: close", after the answers to earlier requests.
// A receiver of httpRequestHead decides on each body before it is read.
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
    // With a budget of limits.memoryBudgetBytes of its own.
    HttpServer(const HttpServerLimits &limits, QObject *parent);
    // With the owner's budget, which its other connections share; the
    // limits' memoryBudgetBytes is then not looked at.
    HttpServer(const HttpServerLimits &limits, std::shared_ptr<MemoryBudget> memoryBudget,
               QObject *parent);
    ~HttpServer() override;

    const HttpServerLimits &limits() const { return m_limits; }
    HttpSessionPool *sessionPool() const { return m_sessionPool; }
    // Connections being served now.
    int connectionCount() const { return m_connectionCount; }
    // Headers that the answers the server makes itself (refusals of bad
    // input, of exceeded limits, of connections over the cap) carry, as
    // the application's answers carry what it sets.
    const HttpHeaders &answerHeaders() const { return m_answerHeaders; }
    void setAnswerHeaders(const HttpHeaders &headers) { m_answerHeaders = headers; }
    // Whether httpRequestHead has a receiver that decides on bodies.
    bool isHeadChecked() const;
    // What the request bodies of every connection hold, and what the
    // owner's other connections may share.
    const std::shared_ptr<MemoryBudget> &memoryBudget() const { return m_memoryBudget; }

    // Factories a subclass may override.
    virtual HttpSession *createHttpSession();
    virtual HttpRequestContext *createHttpRequestContext(HttpRequest *request);

public slots:
    // Takes the socket (open, on this thread) and serves it until it closes.
    void handleIncomingConnection(QTcpSocket *socket);

signals:
    // A request's head is complete and a body follows (a Content-Length
    // body, a multipart form, or a body of a method that takes none, which
    // would be read and dropped); not one byte of it has been read. The
    // receiver either calls context->acceptBody(), now or later, and
    // httpRequest follows with the same context once the body is in; or it
    // answers through the context's response: that answer goes out with
    // "Connection: close", at most maxRefusedBodyDrain bytes of the body
    // are read and dropped meanwhile, and the connection closes, lingering
    // (HttpServerLimits::lingering) so that a peer still sending the body
    // reads the answer. An "Expect: 100-continue" is answered only once the
    // body is accepted. Without a receiver every body is read.
    void httpRequestHead(HttpRequestContext *context);
    // Once per parsed request. The receiver answers through the context's
    // response; it does not own the context.
    void httpRequest(HttpRequestContext *context);

private:
    HttpServerLimits m_limits;
    HttpHeaders m_answerHeaders;
    HttpSessionPool *m_sessionPool;
    // Shared: accounts on other threads may outlive the server.
    std::shared_ptr<MemoryBudget> m_memoryBudget;
    int m_connectionCount = 0;
};
