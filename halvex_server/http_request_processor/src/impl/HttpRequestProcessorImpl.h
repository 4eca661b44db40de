#pragma once

#include "HttpRequestProcessor.h"

#include "impl/StaticWebFiles.h"

class HttpRequestContext;
class HttpServer;
struct HttpServerLimits;

namespace http_request_processor_impl {

class SocketTypeDetector;
struct JsonRouteRow;
class UserAuthResult;
class UserAuthenticator;
class WebSocketServer;

// The processor: the detector splits the sockets, the HTTP server parses
// their requests and the request hook answers each one. Every answer
// carries the CORS and no-cache headers and no Set-Cookie line; Options is
// answered 200 on every path; paths under "/api/v" go to the JSON route
// table, after authentication unless the route needs none; the rest go to
// the static web files. Authentication may end in a later event-loop turn
// (a password check runs on the thread pool).
//
// Upgrades to the event path go to the WebSocket event endpoint, which
// keeps at most maxWebSocketConnections sockets alive; the HTTP server caps
// its own connections.
class HttpRequestProcessorImpl : public HttpRequestProcessor
{
public:
    static constexpr const char *eventPath = "/api/v1/events";
    // The largest binary frame: no JSON body needs more.
    static constexpr qint64 maxBodySize = 0x800000;
    // Beside the attachments folder, in the storage directory.
    static constexpr const char *uploadsDirName = "http_uploads";
    static constexpr int maxWebSocketConnections = 1000;

    HttpRequestProcessorImpl(halvex_server_core::HalvexServer *server,
                             network_message_processor::NetworkMessageProcessor *networkMessageProcessor,
                             const QString &webRootDir, QObject *parent);

    void handleSocket(QTcpSocket *socket) override;

private:
    static HttpServerLimits httpServerLimits(const halvex_server_core::HalvexServer *server);
    static void emptyUploadsDirectory(const QString &path);
    void onHttpRequest(HttpRequestContext *context);
    void dispatchJsonRequest(HttpRequestContext *context);
    void dispatchAuthenticatedJsonRequest(const UserAuthResult &auth, HttpRequestContext *context);
    void runJsonRequestHandler(const JsonRouteRow &row, const QString &pathRemainder,
                               qint64 userId, const QByteArray &userSessionId,
                               HttpRequestContext *context);

    network_message_processor::NetworkMessageProcessor *m_networkMessageProcessor;
    StaticWebFiles m_staticWebFiles;
    HttpServer *m_httpServer;
    UserAuthenticator *m_userAuthenticator;
    SocketTypeDetector *m_socketTypeDetector;
    WebSocketServer *m_webSocketServer;
};

} // namespace http_request_processor_impl
