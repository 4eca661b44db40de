#pragma once

#include "HttpRequestProcessor.h"

#include "impl/StaticWebFiles.h"
#include "impl/UserAuthResult.h"

#include "HttpServerLimits.h"

#include <QHash>

class HttpRequestContext;
class HttpServer;

namespace http_request_processor_impl {

class SocketTypeDetector;
struct JsonRouteRow;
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
// A body is read only once its head has passed: a path outside "/api/v"
// and a pre-flight take none (413); its route must take a body of its kind
// (only the share-files route takes a multipart form, anything else is
// answered 415) and of its declared length (413 past the route's
// maxBodySize); and its credentials are checked first (the authentication
// failure is the answer). So without a valid session a body is read only
// by the login, up to WebFaceLimits::maxLoginBodySize, and anonymous peers store nothing
// more. A form whose declared length does not fit on the disk beside the
// attachments' reserve is answered 507. The head's authentication stands
// for its request.
//
// Upgrades to the event path go to the WebSocket event endpoint, which
// keeps at most its cap of sockets alive; the HTTP server caps its own
// connections. Both caps follow the open-files limit. The face's bounds are
// WebFaceLimits, logged at start.
class HttpRequestProcessorImpl : public HttpRequestProcessor
{
public:
    static constexpr const char *eventPath = "/api/v1/events";
    // Beside the attachments folder, in the storage directory.
    static constexpr const char *uploadsDirName = "http_uploads";
    struct ConnectionCaps
    {
        int http = 0;
        int webSocket = 0;
    };
    // An HTTP connection may hold two descriptors (its socket and the form
    // part being written), a WebSocket one.
    static ConnectionCaps connectionCapsFor(qint64 openFilesLimit);

    HttpRequestProcessorImpl(halvex_server_core::HalvexServer *server,
                             network_message_processor::NetworkMessageProcessor *networkMessageProcessor,
                             const QString &webRootDir, QObject *parent);
    HttpRequestProcessorImpl(halvex_server_core::HalvexServer *server,
                             network_message_processor::NetworkMessageProcessor *networkMessageProcessor,
                             const QString &webRootDir, const ConnectionCaps &caps,
                             QObject *parent);

    void handleSocket(QTcpSocket *socket) override;

private:
    static HttpServerLimits httpServerLimits(const halvex_server_core::HalvexServer *server,
                                             int maxConnections);
    static void emptyUploadsDirectory(const QString &path);
    void onHttpRequestHead(HttpRequestContext *context);
    void onHeadAuthenticated(const UserAuthResult &auth, HttpRequestContext *context);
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
    // Who the requests whose bodies are being read come from.
    QHash<HttpRequestContext *, UserAuthResult> m_headAuthResults;
};

} // namespace http_request_processor_impl
