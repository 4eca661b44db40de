#pragma once

#include "EncodedFrames.h"
#include "SharedNetworkMessage.h"

#include "impl/PingDeadlineList.h"

#include "serialization/DataFrameReader.h"

#include <QByteArray>
#include <QObject>

class GreenTimer;
class QTcpSocket;

namespace tcp_connection_impl {

// The socket side of one client connection, living on a socket worker
// thread: it cuts the incoming bytes into frames, decodes them into messages
// for the main thread, and encodes, frames and writes the messages that the
// main thread hands it.
//
// It closes the connection when nothing has arrived for pingTimeoutMillis
// (counted by its thread's PingDeadlineList, not a timer of its own),
// when the client keeps sending malformed frames, and when a client that
// does not read lets more than maxOutBufferSize bytes pile up for it: a
// message is never dropped from the middle of a live stream.
class TcpSocketWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxFramePayloadSize = 0x800000;
    static constexpr qint64 pingTimeoutMillis = 31500;
    static constexpr qint64 maxOutBufferSize = 0x2800000;
    static constexpr qint64 partialWriteRetryMillis = 100;

    // Takes the socket as its child. Nothing is read before start().
    explicit TcpSocketWorker(QTcpSocket *socket);
    ~TcpSocketWorker() override;

public slots:
    // Runs once, on the worker thread.
    void start();
    void sendToClientWithDeletion(const tcp_connection::SharedNetworkMessage &networkMessage);
    // Called on the worker's thread with a message framed for many connections.
    void sendEncoded(const tcp_connection::SharedEncodedFrames &encodedFrames);
    void closeAfterPendingWrites();

signals:
    void networkMessageCreated(const tcp_connection::SharedNetworkMessage &networkMessage);
    void disconnectedFromHost();

private slots:
    void onSocketReadyRead();
    void flushOutBuffer();
    void onSocketDisconnectedFromHost();
    void onPingTimeout();

private:
    friend class PingDeadlineList;

    void readFrames();
    void dispatchPayload(const QByteArray &payload);
    void appendFrame(const QByteArray &frame);
    void scheduleFlush();
    // Closes the socket at once; its disconnection ends the connection.
    void abortConnection();

    QTcpSocket *m_socket;
    bool m_isCompressionAllowed = false;
    // Over TLS a frame arrives intact or not at all: a client whose frames
    // the reader refuses is broken or hostile.
    DataFrameReader m_frameReader {maxFramePayloadSize};
    QByteArray m_outBuffer;
    // The thread's list; null until start().
    PingDeadlineList *m_pingDeadlines = nullptr;
    PingDeadlineList::Entry m_pingDeadline {this};
    // Made at the first partial write: most connections never have one.
    GreenTimer *m_flushRetryTimer = nullptr;
    bool m_isFlushScheduled = false;
};

} // namespace tcp_connection_impl
