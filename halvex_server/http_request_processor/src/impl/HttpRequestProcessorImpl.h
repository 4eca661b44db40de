#pragma once

#include "HttpRequestProcessor.h"

#include "impl/StaticWebFiles.h"

class HttpRequestContext;
class HttpServer;
struct HttpServerLimits;

namespace http_request_processor_impl {

class SocketTypeDetector;

// The processor: the detector splits the sockets, the HTTP server parses
// their requests and the request hook answers each one. Every answer
// carries the CORS and no-cache headers and no Set-Cookie line; Options is
// answered 200 on every path; paths under "/api/v" get the JSON 400 "Wrong
// request path"; the rest go to the static web files.
//
// Upgrades to the event path are closed with a log line: WebSocket events
// are not served. Past maxWebSocketConnections sockets alive on that side, a
// new one is closed at once; the HTTP server caps its own connections.
class HttpRequestProcessorImpl : public HttpRequestProcessor
{
public:
    static constexpr const char *eventPath = "/api/v1/events";
    // The largest binary frame: no JSON body needs more.
    static constexpr qint64 maxBodySize = 0x800000;
    // Beside the attachments folder, in the storage directory.
    static constexpr const char *uploadsDirName = "http_uploads";
    static constexpr int maxWebSocketConnections = 1000;

    HttpRequestProcessorImpl(halvex_server_core::HalvexServer *server, const QString &webRootDir,
                             QObject *parent);

    void handleSocket(QTcpSocket *socket) override;

private:
    static HttpServerLimits httpServerLimits(const halvex_server_core::HalvexServer *server);
    static void emptyUploadsDirectory(const QString &path);
    void onHttpRequest(HttpRequestContext *context);
    void dispatchJsonRequest(HttpRequestContext *context);
    void onWebSocketConnection(QTcpSocket *socket);

    StaticWebFiles m_staticWebFiles;
    HttpServer *m_httpServer;
    SocketTypeDetector *m_socketTypeDetector;
    // Sockets on the WebSocket side that still live.
    int m_webSocketCount = 0;
};

} // namespace http_request_processor_impl
