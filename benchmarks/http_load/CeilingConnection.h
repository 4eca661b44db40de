#pragma once

#include <QByteArray>
#include <QObject>

class QTcpSocket;

// One connection of the ceiling server. It cuts requests at the end of their
// head and answers each in order from memory: GET /big.js with bulkSize bytes
// streamed as the socket drains, anything else with the small page. A body
// announced by Content-Length is read and dropped before the answer, with
// "100 Continue" first when asked. Keeps the connection unless the request
// says "Connection: close". Owns the socket and goes with it.
class CeilingConnection : public QObject
{
    Q_OBJECT

public:
    CeilingConnection(QTcpSocket *socket, qint64 bulkSize, QObject *parent);

private:
    void onReadyRead();
    void onBytesWritten();
    void takeRequests();
    bool takeHead();
    bool dropBody();
    void answer();
    void streamBulk();

    QTcpSocket *m_socket;
    const qint64 m_bulkSize;
    QByteArray m_input;
    // The lower-cased head of the request being answered, each line ending
    // in CR LF; empty between requests.
    QByteArray m_head;
    qint64 m_bodyBytesLeft = 0;
    qint64 m_bulkBytesLeft = 0;
    bool m_closing = false;
};
