#include "CeilingConnection.h"

#include "SmallPage.h"

#include <QTcpSocket>

namespace {

// A head longer than this is not a load client's: the connection is dropped.
constexpr qsizetype maxHeadSize = 65536;
// The bulk body goes out in pieces while less than the window waits in the
// socket: a generous window, as the ceiling is what the sockets can do.
constexpr qint64 bulkPieceSize = 65536;
constexpr qint64 bulkWindow = 262144;

QByteArray responseHead(qint64 contentLength, const QByteArray &contentType, bool close)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: "
            + QByteArray::number(contentLength) + "\r\nConnection: "
            + (close ? "close" : "keep-alive") + "\r\n\r\n";
}

const QByteArray &smallResponse(bool close)
{
    static const QByteArray kept = responseHead(smallPage().size(), "text/html", false) + smallPage();
    static const QByteArray closing = responseHead(smallPage().size(), "text/html", true) + smallPage();
    return close ? closing : kept;
}

qint64 contentLength(const QByteArray &lowerHead)
{
    static const QByteArray name = "\r\ncontent-length:";
    const qsizetype at = lowerHead.indexOf(name);
    if (at < 0)
        return 0;
    const qsizetype start = at + name.size();
    return lowerHead.mid(start, lowerHead.indexOf("\r\n", start) - start).trimmed().toLongLong();
}

} // namespace

CeilingConnection::CeilingConnection(QTcpSocket *socket, qint64 bulkSize, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_bulkSize(bulkSize)
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &CeilingConnection::onReadyRead);
    // The listener's TLS sockets tell written bytes once their records
    // reached the system.
    connect(m_socket, &QTcpSocket::bytesWritten, this, &CeilingConnection::onBytesWritten);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

void CeilingConnection::onReadyRead()
{
    m_input += m_socket->readAll();
    takeRequests();
}

void CeilingConnection::onBytesWritten()
{
    if (m_bulkBytesLeft == 0)
        return;
    streamBulk();
    if (m_bulkBytesLeft > 0)
        return;
    if (m_closing)
        m_socket->disconnectFromHost();
    else
        takeRequests();
}

// Answers stay in request order: nothing more is taken while a bulk body is
// still going out.
void CeilingConnection::takeRequests()
{
    while (!m_closing && m_bulkBytesLeft == 0) {
        if (m_head.isEmpty() && !takeHead())
            return;
        if (!dropBody())
            return;
        answer();
    }
}

bool CeilingConnection::takeHead()
{
    const qsizetype end = m_input.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_input.size() > maxHeadSize)
            m_socket->abort();
        return false;
    }
    m_head = m_input.left(end + 2).toLower();
    m_input.remove(0, end + 4);
    m_bodyBytesLeft = contentLength(m_head);
    if (m_bodyBytesLeft > 0 && m_head.contains("\r\nexpect: 100-continue"))
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    return true;
}

bool CeilingConnection::dropBody()
{
    const qint64 dropped = qMin<qint64>(m_bodyBytesLeft, m_input.size());
    m_input.remove(0, dropped);
    m_bodyBytesLeft -= dropped;
    return m_bodyBytesLeft == 0;
}

void CeilingConnection::answer()
{
    m_closing = m_head.contains("\r\nconnection: close");
    if (m_head.startsWith("get /big.js ")) {
        m_socket->write(responseHead(m_bulkSize, "text/javascript", m_closing));
        m_bulkBytesLeft = m_bulkSize;
        streamBulk();
    } else {
        m_socket->write(smallResponse(m_closing));
    }
    m_head.clear();
    if (m_closing && m_bulkBytesLeft == 0)
        m_socket->disconnectFromHost();
}

void CeilingConnection::streamBulk()
{
    static const QByteArray piece(bulkPieceSize, 'x');
    while (m_bulkBytesLeft > 0
           && m_socket->bytesToWrite() < bulkWindow) {
        const qint64 size = qMin(m_bulkBytesLeft, bulkPieceSize);
        m_socket->write(piece.constData(), size);
        m_bulkBytesLeft -= size;
    }
}

#include "moc_CeilingConnection.cpp"
