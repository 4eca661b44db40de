#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <deque>
#include <memory>

class HttpRequestContext;
class WriteStallWatch;

namespace http_server_core_impl {

// Writes a connection's answers in the order of its requests: a queue of
// request contexts (and interim answers such as "100 Continue"). An answer
// that is ready early waits for the earlier ones; the one being written is
// never cut short.
//
// Each answer goes out as its status line and header block, then its body
// in pieces of at most bodyPieceSize, offered only while fewer than
// maxPendingBytes wait in the socket: the socket never holds more than about
// 24 KiB of a body, however large. Before writing, the framing headers are
// computed (Content-Length, and for one satisfiable "bytes=A-B", "bytes=A-"
// or "bytes=-N" Range on a 200 answer, 206 with Content-Range; 416 with
// "bytes */size" past the end; If-Range must equal the ETag), Accept-Ranges
// "bytes" is set for "application/octet-stream" bodies, a HEAD answer keeps
// its headers and drops its body, and Connection says "keep-alive" or
// "close" as the connection will go on. A header whose name or value holds
// CR, LF or NUL is left out, with a critical line. Bytes the peer takes none
// of for stallTimeoutMillis end in stalled().
class HttpResponseStreamWriter : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 headerPieceSize = 2048;
    static constexpr qint64 bodyPieceSize = 16384;
    static constexpr qint64 maxPendingBytes = 8192;

    HttpResponseStreamWriter(QTcpSocket *socket, qint64 stallTimeoutMillis, QObject *parent);
    ~HttpResponseStreamWriter() override;

    // Queues a request's context behind those queued before; the writer
    // owns it from now on and releases it (deleteLater) once its answer has
    // left. Its answer is written once responseReady has been emitted and
    // everything queued before it has left.
    void enqueue(HttpRequestContext *context);
    // Queues a context whose response has already been made ready.
    void enqueueAnswered(HttpRequestContext *context);
    // Queues bytes written as they are behind everything queued so far.
    void enqueueInterim(const QByteArray &bytes);
    // Contexts queued and not yet fully written.
    int queuedCount() const;
    // Nothing queued, nothing being written.
    bool isIdle() const;

signals:
    // After the last byte of an answer has left the socket's buffer; false
    // when that answer said "Connection: close".
    // The answer's context is released after this signal.
    void responseWritten(bool keepAliveConnection);
    // Writing failed (the socket refused bytes, the body device vanished).
    void error();
    // Bytes wait to be sent and the peer has taken none for the time given.
    void stalled();

private slots:
    void onSocketProgress();
    void onResponseReady();

private:
    struct Entry;
    enum class Step {
        Failed,
        MoreToWrite,
        AllHanded,
    };

    // Moves the front of the queue on: starts an answer once it is ready,
    // hands the socket its next piece, and retires what has left. Runs on
    // every event that may let the queue move.
    void writeMore();
    bool start(Entry &entry);
    // Hands the socket one header piece and, while few bytes wait in it,
    // one body piece.
    Step writeStep(Entry &entry);
    void retireFront();
    // Bytes the socket holds and has not sent, encrypted ones included.
    qint64 pendingBytes() const;

    // Guarded: an answer may become ready after the socket is gone.
    QPointer<QTcpSocket> m_socket;
    WriteStallWatch *m_stallWatch;
    std::deque<std::unique_ptr<Entry>> m_queue;
    bool m_isOnSocketProgress = false;
};

} // namespace http_server_core_impl
