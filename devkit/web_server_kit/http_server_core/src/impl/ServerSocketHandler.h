#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

class ArrivalDeadline;
class GreenTimer;
class HttpRequest;
class HttpRequestContext;
class HttpServer;
class MemoryBudgetAccount;

namespace http_server_core_impl {

class HttpRequestStreamReader;
class HttpResponseStreamWriter;

// One HTTP connection: owns its socket, reader, writer and the contexts of
// its unanswered requests, and deletes itself when the socket is gone.
//
// Every parsed request becomes a context announced through httpRequest and
// queued in the writer in arrival order. Reading pauses while
// maxUnansweredRequests wait for answers, or while their bodies hold
// maxUnansweredRequestBytes, and stops after a request that does not keep
// the connection. Bodies kept in memory draw from the server's memory
// budget as they are read and give it back when their contexts go; a body
// that waits for memory keeps its deadline. A reader failure queues a
// status answer with "Connection: close" behind the earlier answers; the
// socket closes once the last answer has left, lingering (LingeringClose).
// A request refused before its body is whole gives back what it drew (the
// body's memory, a form's files) as its refusal is queued: the linger
// holds neither.
// A request head that takes longer than requestHeadTimeoutMillis, or a body
// that breaks bodyArrival (silent, or not whole in time), is answered 408; a
// kept-alive connection idle for keepAliveIdleTimeoutMillis is closed, and
// so is one whose peer takes nothing of what waits to be sent for
// writeStallTimeoutMillis.
//
// A body (kept, streamed to files or dropped) waits for the server's head
// check: the head's context is announced through httpRequestHead and
// becomes the request's context once its body is accepted and read; an
// answer to the head instead closes the connection after it, dropping at
// most maxRefusedBodyDrain bytes of the body meanwhile (and, once it has
// left, what the close lingers for).
class ServerSocketHandler : public QObject
{
    Q_OBJECT

public:
    ServerSocketHandler(QTcpSocket *socket, HttpServer *server);
    ~ServerSocketHandler() override;

signals:
    void httpRequestHead(HttpRequestContext *context);
    void httpRequest(HttpRequestContext *context);

private slots:
    void onBodyAhead(HttpRequest *head);
    void onBodyAccepted();
    void onHeadAnswered();
    void drainRefusedBody();
    void onHttpRequestReady(HttpRequest *request, qint64 heldBytes);
    void onRequestStarted();
    void onHeadReceived();
    void onBodyStarted(qint64 announcedBytes);
    void onContinueExpected();
    void onReaderFailed(int statusCode);
    void onResponseWritten(bool keepAliveConnection);
    void onWriterError();
    void onHeadTimeout();
    void onBodyTimeout();
    void onIdleTimeout();
    void onWriteStalled();

private:
    // Queues a status answer that closes the connection.
    void answerAndClose(int statusCode);
    // Ends the head check of the request whose body is ahead; false when
    // none is running.
    bool endHeadCheck();
    void admitBody();
    // The context's body goes back to the budget when the context goes.
    void holdUntilGone(HttpRequestContext *context, qint64 heldBytes);
    // Pauses or resumes the reader and arms or stops the idle timer as the
    // queue, the reader and the closing now stand.
    void updateReading();
    void stopReading();
    // Once the last answer has left, in stages.
    void closeSoon();

    HttpServer *m_server;
    // Guarded: a timer or a late answer may come after the socket is gone
    // and before this handler is.
    QPointer<QTcpSocket> m_socket;
    MemoryBudgetAccount *m_account;
    HttpRequestStreamReader *m_reader;
    HttpResponseStreamWriter *m_writer;
    GreenTimer *m_headTimer;
    ArrivalDeadline *m_bodyDeadline;
    GreenTimer *m_idleTimer;
    // The request whose body waits for the head check or is being read.
    QPointer<HttpRequestContext> m_headContext;
    bool m_isHeadInCheck = false;
    qint64 m_drainLeft = 0;
    // What the bodies of the unanswered requests hold.
    qint64 m_unansweredBytes = 0;
    // A request that does not keep the connection has been read.
    bool m_hasReadLastRequest = false;
    bool m_isClosing = false;
};

} // namespace http_server_core_impl
