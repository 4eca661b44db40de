#pragma once

#include <QObject>
#include <QString>

class QTcpSocket;

namespace halvex_server_core {
class HalvexServer;
}

namespace network_message_processor {
class NetworkMessageProcessor;
}

// The HTTP face of the server: it takes the sockets that protocol sniffing
// found to carry HTTP, gives upgrades to the event path to the WebSocket side
// and everything else to the HTTP server, and answers each request: CORS
// pre-flights, the JSON routes under "/api/v", and the static web pages from
// the web root directory or the compiled-in welcome page.
class HttpRequestProcessor : public QObject
{
public:
    // webRootDir empty: the compiled-in pages.
    static HttpRequestProcessor *create(halvex_server_core::HalvexServer *server,
                                        network_message_processor::NetworkMessageProcessor *networkMessageProcessor,
                                        const QString &webRootDir, QObject *parent);

    // Takes the socket, encrypted and with every byte the client sent still
    // unread.
    virtual void handleSocket(QTcpSocket *socket) = 0;

protected:
    using QObject::QObject;
};
