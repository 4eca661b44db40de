#pragma once

#include <QObject>
#include <QPointer>

class QTcpSocket;

namespace halvex_server_core {
class HalvexServer;
}

namespace halvex_server_core_impl {

// Hands a classified socket to its new owner one event-loop turn after the
// receiver that classified it is gone, then deletes itself.
class TcpSocketGuider : public QObject
{
    Q_OBJECT

public:
    TcpSocketGuider(QTcpSocket *socket, bool isHttp, halvex_server_core::HalvexServer *server);

public slots:
    void guideLater();

private:
    void guide();

    QTcpSocket *m_socket;
    bool m_isHttp;
    QPointer<halvex_server_core::HalvexServer> m_server;
};

} // namespace halvex_server_core_impl
