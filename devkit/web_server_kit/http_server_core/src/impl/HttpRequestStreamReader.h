#pragma once

#include "HttpServerLimits.h"

#include <QObject>

#include <memory>

class HttpRequest;
class MemoryBudgetAccount;
class QIODevice;

namespace http_server_core_impl {

struct ReadProgress;

// Cuts one connection's bytes into requests: request line, header block,
// then the body the method and headers call for (none, Content-Length bytes
// kept in memory, or a multipart form streamed into temporary files). It
// takes bytes on the socket's readyRead and never blocks; at most one
// request is completed per turn of the event loop.
//
// Memory stays at the limits: a line without its end fails as soon as more
// than maxLineSize + 1 bytes wait, a body grows only as its bytes arrive,
// and multipart data passes through fixed buffers. A body kept in memory
// draws from the account as its bytes are read, never by its declared
// length (which only the size limit looks at); while the budget refuses
// more, reading pauses with the bytes left in the socket, the body's
// deadline still running, and goes on once memory has been given back.
//
// A request that breaks a rule ends in failed(status) with the status to
// answer: 400 malformed (also a line not ended by CR LF, a negative or
// repeated differing Content-Length, a bad multipart body), 413 a body or
// form over its limit, 414 a request line too long, 431 a header line or
// block too large, 501 any Transfer-Encoding. After failed the reader
// takes no more bytes, as after stop.
class HttpRequestStreamReader : public QObject
{
    Q_OBJECT

public:
    HttpRequestStreamReader(QIODevice *socket, const HttpServerLimits &limits,
                            MemoryBudgetAccount *account, QObject *parent);
    ~HttpRequestStreamReader() override;

    // While paused, no byte is taken from the socket (its read buffer fills
    // and TCP slows the peer); resuming parses what waits.
    void setPaused(bool paused);
    bool isPaused() const { return m_isPaused; }
    // Nothing of a next request has been taken from the socket yet.
    bool isBetweenRequests() const;
    // Reads the body that bodyAhead announced, after telling
    // continueExpected when the head asked for it.
    void releaseBody();
    // Takes no more bytes, for good, and drops the request in progress:
    // what its body holds of the account goes back, a form's files go.
    void stop();

signals:
    // The first byte of a request arrived: its head is being read.
    void requestStarted();
    // The request's header block is complete (its body may follow).
    void headReceived();
    // The head of a request is complete and a body follows (kept in
    // memory, streamed into temporary files, or read and dropped for a
    // method that takes none): the reader holds before the body's first
    // byte until releaseBody. The receiver owns the head,
    // which httpRequestReady hands over again, its body filled in.
    void bodyAhead(HttpRequest *head);
    // The header block asked "Expect: 100-continue" and its body will be
    // read: the client may now be told to send it.
    void continueExpected();
    // The body's first byte may now be read; not for a request without a
    // body. announcedBytes is its
    // Content-Length, -1 for a form streamed into files.
    void bodyStarted(qint64 announcedBytes);
    // Bytes of the body were taken from the socket.
    void bodyBytesArrived(qint64 bytes);
    // One complete request; the receiver owns it, and the bytes its body
    // holds of the account, to give back once the request is gone.
    void httpRequestReady(HttpRequest *request, qint64 heldBytes);
    void failed(int statusCode);

private slots:
    void onReadyRead();

private:
    // The request being read: its builder, the stage it is at and that
    // stage's reader.
    struct RequestInProgress;
    enum class Stage { RequestLine, Headers, Body };
    // Where a body's bytes go.
    enum class BodyKind { Kept, Dropped, Multipart };

    // Parses in a later turn of the event loop, never re-entrantly.
    void scheduleParse();
    void parse();
    ReadProgress readRequestLine();
    ReadProgress readHeaders();
    // Chooses the body the method and header block call for.
    ReadProgress startBody();
    ReadProgress expectBody(BodyKind kind, qint64 length);
    // Sets the body's deadline going.
    void startReadingBody();
    ReadProgress readBody();
    bool isContinueExpected() const;
    ReadProgress readBodyBytes();
    // How many of count bytes more a kept body has memory for, drawn as
    // needed; 0 while the budget refuses more.
    qint64 roomForBody(qint64 count);
    void completeRequest();
    void fail(int statusCode);

    QIODevice *m_socket;
    HttpServerLimits m_limits;
    MemoryBudgetAccount *m_account;
    bool m_isPaused = false;
    // Between bodyAhead and releaseBody.
    bool m_isBodyHeld = false;
    bool m_isStopped = false;
    bool m_isParseScheduled = false;
    std::unique_ptr<RequestInProgress> m_request;
};

} // namespace http_server_core_impl
