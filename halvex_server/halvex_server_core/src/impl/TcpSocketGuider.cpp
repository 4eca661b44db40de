/*
 * Hands a socket to the server one queued event-loop turn later, to its HTTP or binary handler.
 * The socket is deleted instead if the server is gone, and the guider deletes itself either way.
 */
#include "impl/TcpSocketGuider.h"

#include "HalvexServer.h"

#include <QTcpSocket>

namespace halvex_server_core_impl {

TcpSocketGuider::TcpSocketGuider(QTcpSocket *socket, bool isHttp,
                                 halvex_server_core::HalvexServer *server)
    : m_socket(socket)
    , m_isHttp(isHttp)
    , m_server(server)
{
}

void TcpSocketGuider::guideLater()
{
    QMetaObject::invokeMethod(this, &TcpSocketGuider::guide, Qt::QueuedConnection);
}

void TcpSocketGuider::guide()
{
    // m_server is a QPointer, so it reads null once the server has been destroyed.
    if (!m_server)
        delete m_socket; // the server is shutting down
    else if (m_isHttp)
        m_server->handOverHttpSocket(m_socket);
    else
        m_server->handOverBinarySocket(m_socket);
    deleteLater();
}

} // namespace halvex_server_core_impl

#include "moc_TcpSocketGuider.cpp"
