/*
 * Runs one connection from the signals of its reader, writer, timers and body deadline. Each
 * parsed request gets a context that is queued in the writer before it is announced, so answers
 * leave in arrival order. After every change to the queue, the held body bytes or the reader's
 * position, updateReading decides again whether to pause the reader and whether the idle timer
 * runs. stopReading is one-way through m_isClosing. Everything ends through the socket: its
 * deletion takes the handler along, and with it every context parented to the handler.
 */
#include "impl/ServerSocketHandler.h"

#include "ArrivalDeadline.h"
#include "HttpRequest.h"
#include "HttpRequestBuilder.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpServer.h"
#include "MemoryBudgetAccount.h"
#include "impl/HttpRequestStreamReader.h"
#include "impl/HttpResponseStreamWriter.h"
#include "impl/LingeringClose.h"
#include "prime/GreenTimer.h"

#include <QDebug>

namespace http_server_core_impl {

namespace {

// Single shot: each start arms one timeout, and a new start begins the interval again.
GreenTimer *singleShotTimer(qint64 intervalMillis, QObject *parent)
{
    auto *timer = new GreenTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(intervalMillis);
    return timer;
}

} // namespace

ServerSocketHandler::ServerSocketHandler(QTcpSocket *socket, HttpServer *server)
    : QObject(server)
    , m_server(server)
    , m_socket(socket)
    , m_account(new MemoryBudgetAccount(server->memoryBudget(), this))
    , m_reader(new HttpRequestStreamReader(socket, server->limits(), m_account, this))
    , m_writer(new HttpResponseStreamWriter(socket, server->limits().writeStallTimeoutMillis, this))
    , m_headTimer(singleShotTimer(server->limits().requestHeadTimeoutMillis, this))
    , m_bodyDeadline(new ArrivalDeadline(server->limits().bodyArrival, this))
    , m_idleTimer(singleShotTimer(server->limits().keepAliveIdleTimeoutMillis, this))
{
    socket->setParent(this);
    // A bounded read buffer stops Qt from taking more from the system while the reader is paused,
    // so a paused peer is held back by TCP itself.
    socket->setReadBufferSize(HttpServerLimits::socketReadBufferSize);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The socket's deletion (after disconnected) deletes the handler, and with it every unanswered
    // context.
    connect(socket, &QObject::destroyed, this, &QObject::deleteLater);
    connect(m_reader, &HttpRequestStreamReader::requestStarted, this,
            &ServerSocketHandler::onRequestStarted);
    connect(m_reader, &HttpRequestStreamReader::headReceived, this,
            &ServerSocketHandler::onHeadReceived);
    connect(m_reader, &HttpRequestStreamReader::bodyAhead, this,
            &ServerSocketHandler::onBodyAhead);
    connect(m_reader, &HttpRequestStreamReader::continueExpected, this,
            &ServerSocketHandler::onContinueExpected);
    connect(m_reader, &HttpRequestStreamReader::bodyStarted, this,
            &ServerSocketHandler::onBodyStarted);
    connect(m_reader, &HttpRequestStreamReader::bodyBytesArrived, m_bodyDeadline,
            &ArrivalDeadline::arrived);
    connect(m_reader, &HttpRequestStreamReader::httpRequestReady, this,
            &ServerSocketHandler::onHttpRequestReady);
    connect(m_reader, &HttpRequestStreamReader::failed, this, &ServerSocketHandler::onReaderFailed);
    connect(m_writer, &HttpResponseStreamWriter::responseWritten, this,
            &ServerSocketHandler::onResponseWritten);
    connect(m_writer, &HttpResponseStreamWriter::error, this, &ServerSocketHandler::onWriterError);
    connect(m_writer, &HttpResponseStreamWriter::stalled, this,
            &ServerSocketHandler::onWriteStalled);
    connect(m_headTimer, &GreenTimer::timeout, this, &ServerSocketHandler::onHeadTimeout);
    connect(m_bodyDeadline, &ArrivalDeadline::expired, this, &ServerSocketHandler::onBodyTimeout);
    connect(m_idleTimer, &GreenTimer::timeout, this, &ServerSocketHandler::onIdleTimeout);
    updateReading();
    // A peer that left before the hand-over tells of it by no disconnected:
    // what it sent is still read (and answered, into the void) first.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        QMetaObject::invokeMethod(socket, &QObject::deleteLater, Qt::QueuedConnection);
}

ServerSocketHandler::~ServerSocketHandler() = default;

// Without a head check the body is admitted at once. With one, bodyAccepted and responseReady
// race, and whichever comes first ends the check, disconnecting both so the other is ignored.
void ServerSocketHandler::onBodyAhead(HttpRequest *head)
{
    HttpRequestContext *context = m_server->createHttpRequestContext(head);
    context->setParent(this);
    m_headContext = context;
    if (!m_server->isHeadChecked()) {
        admitBody();
        return;
    }
    m_isHeadInCheck = true;
    connect(context, &HttpRequestContext::bodyAccepted, this, &ServerSocketHandler::onBodyAccepted);
    connect(context, &HttpRequestContext::responseReady, this,
            &ServerSocketHandler::onHeadAnswered);
    emit httpRequestHead(context);
}

void ServerSocketHandler::onBodyAccepted()
{
    if (endHeadCheck())
        admitBody();
}

// Nothing was read past the head: the request's answer is the last one.
void ServerSocketHandler::onHeadAnswered()
{
    // False when the check has already ended (body accepted, or the connection refused meanwhile),
    // so a late answer is dropped.
    if (!endHeadCheck())
        return;
    HttpRequestContext *context = m_headContext;
    m_headContext = nullptr;
    stopReading();
    // The close token makes ResponseFraming refuse keep-alive, so the writer closes after this
    // answer.
    context->response()->headers().set(QStringLiteral("Connection"), QStringLiteral("close"));
    m_writer->enqueueAnswered(context);
    // From here readyRead only skips bytes. Once the allowance is spent the rest stays in the
    // bounded socket buffer, e.g. 1000 left with 4096 available skips 1000, then nothing more.
    m_drainLeft = HttpServerLimits::maxRefusedBodyDrain;
    if (m_socket) {
        connect(m_socket, &QIODevice::readyRead, this, &ServerSocketHandler::drainRefusedBody);
        drainRefusedBody();
    }
}

void ServerSocketHandler::drainRefusedBody()
{
    const qint64 count = m_socket ? qMin(m_drainLeft, m_socket->bytesAvailable()) : 0;
    if (count > 0)
        m_drainLeft -= qMax<qint64>(m_socket->skip(count), 0);
}

bool ServerSocketHandler::endHeadCheck()
{
    // The QPointer is null when the context has been deleted, which also counts as no check
    // running.
    if (!m_isHeadInCheck || !m_headContext)
        return false;
    m_isHeadInCheck = false;
    disconnect(m_headContext, &HttpRequestContext::bodyAccepted, this, nullptr);
    disconnect(m_headContext, &HttpRequestContext::responseReady, this, nullptr);
    return true;
}

// The "100 Continue" goes out before the request's answer, which waits for
// the body.
void ServerSocketHandler::admitBody()
{
    m_reader->releaseBody();
    m_writer->enqueue(m_headContext);
    // Run again so the context just queued counts toward the pause.
    updateReading();
}

void ServerSocketHandler::onHttpRequestReady(HttpRequest *request, qint64 heldBytes)
{
    m_bodyDeadline->stop();
    // A head that went through admitBody is already queued; only a request with no head context is
    // queued here, in arrival order.
    HttpRequestContext *context = m_headContext && m_headContext->request() == request
        ? m_headContext.data()
        : nullptr;
    m_headContext = nullptr;
    if (!context) {
        context = m_server->createHttpRequestContext(request);
        context->setParent(this);
        m_writer->enqueue(context);
    }
    holdUntilGone(context, heldBytes);
    // Pauses the reader for good: nothing after this request is parsed.
    if (!request->isKeepAliveRequested())
        m_hasReadLastRequest = true;
    updateReading();
    emit httpRequest(context);
}

void ServerSocketHandler::onRequestStarted()
{
    m_idleTimer->stop();
    m_headTimer->start();
}

void ServerSocketHandler::onHeadReceived()
{
    m_headTimer->stop();
}

void ServerSocketHandler::onBodyStarted(qint64 announcedBytes)
{
    // A negative count means no length was announced, so the deadline watches for silence only.
    if (announcedBytes < 0)
        m_bodyDeadline->startStreaming();
    else
        m_bodyDeadline->start(announcedBytes);
}

void ServerSocketHandler::onContinueExpected()
{
    m_writer->enqueueInterim(QByteArrayLiteral("HTTP/1.1 100 Continue\r\n\r\n"));
}

// Hostile input must not flood the critical log: one debug line.
void ServerSocketHandler::onReaderFailed(int statusCode)
{
    qDebug() << "HTTP request refused with status" << statusCode;
    answerAndClose(statusCode);
}

void ServerSocketHandler::onResponseWritten(bool keepAliveConnection)
{
    if (keepAliveConnection)
        updateReading();
    else
        closeSoon();
}

void ServerSocketHandler::onWriterError()
{
    qCritical() << "HttpResponseStreamWriter error occured.";
    stopReading();
    // Abort discards unsent bytes and skips lingering.
    if (m_socket)
        m_socket->abort();
}

void ServerSocketHandler::onHeadTimeout()
{
    answerAndClose(408);
}

void ServerSocketHandler::onBodyTimeout()
{
    qDebug() << "HTTP request body arrives too slowly; answered 408";
    answerAndClose(408);
}

void ServerSocketHandler::onIdleTimeout()
{
    stopReading();
    if (m_socket)
        m_socket->close();
}

void ServerSocketHandler::onWriteStalled()
{
    qInfo() << "HTTP peer has taken nothing of what is sent for"
            << m_server->limits().writeStallTimeoutMillis << "ms; the connection is closed.";
    stopReading();
    if (m_socket)
        m_socket->abort();
}

void ServerSocketHandler::holdUntilGone(HttpRequestContext *context, qint64 heldBytes)
{
    // Nothing was drawn, so there is nothing to give back.
    if (heldBytes == 0)
        return;
    m_unansweredBytes += heldBytes;
    // Each context gives back exactly its own bytes. With a bound of 3000 and three 1000-byte
    // bodies held, reading stays paused until one context goes and 2000 remain.
    connect(context, &QObject::destroyed, this, [this, heldBytes] {
        m_unansweredBytes -= heldBytes;
        m_account->giveBack(heldBytes);
        updateReading();
    });
}

void ServerSocketHandler::answerAndClose(int statusCode)
{
    // A second failure or timeout after the first refusal queues nothing more.
    if (m_isClosing)
        return;
    stopReading();
    // A request whose body was accepted holds its place in the queue and
    // is answered there; one still in the head check is left to its
    // checker, whose late answer finds no listener.
    HttpRequestContext *context = m_isHeadInCheck ? nullptr : m_headContext.data();
    endHeadCheck();
    m_headContext = nullptr;
    if (!context) {
        // A fresh context for the refusal, queued behind every earlier answer.
        context = new HttpRequestContext(m_server, HttpRequestBuilder().build(m_socket));
        context->setParent(this);
        m_writer->enqueue(context);
    }
    HttpResponse *response = context->response();
    // The server's answer headers go first, so the status, Connection and Content-Type set after
    // them win.
    for (const HttpNameValuePair &header : m_server->answerHeaders().pairs())
        response->headers().set(header.name(), header.value());
    response->setStatusCode(statusCode);
    response->headers().set(QStringLiteral("Connection"), QStringLiteral("close"));
    response->setContentType(QStringLiteral("text/plain; charset=utf-8"));
    // The body is the reason phrase, e.g. 408 gives "Request Time-out".
    response->sendMessageBody(response->statusCode().reasonPhrase().toUtf8());
}

void ServerSocketHandler::updateReading()
{
    const HttpServerLimits &limits = m_server->limits();
    // With maxUnansweredRequests at 16, the reader pauses once 16 contexts are queued and resumes
    // when the first answer leaves.
    const bool isWaitingForAnswers = m_writer->queuedCount() >= limits.maxUnansweredRequests
        || m_unansweredBytes >= limits.maxUnansweredRequestBytes;
    m_reader->setPaused(m_isClosing || m_hasReadLastRequest || isWaitingForAnswers);
    const bool isIdle = !m_isClosing && m_writer->isIdle() && m_reader->isBetweenRequests();
    if (!isIdle)
        m_idleTimer->stop();
    else if (!m_idleTimer->isActive())
        m_idleTimer->start();
}

// For good: whatever the peer sends from now on is left unread, and the
// request being read gives back what it drew at once, not when the
// connection has finished lingering.
void ServerSocketHandler::stopReading()
{
    // Set before updateReading, so the reader stays paused and the idle timer stops.
    m_isClosing = true;
    m_reader->stop();
    m_headTimer->stop();
    m_bodyDeadline->stop();
    updateReading();
}

// After the writer's own signal handling has finished.
void ServerSocketHandler::closeSoon()
{
    stopReading();
    if (!m_socket)
        return;
    // Queued with the socket as context, so the call is dropped if the socket is deleted first;
    // the lingering rules are copied into the call.
    QMetaObject::invokeMethod(
            m_socket,
            [socket = m_socket.data(), rules = m_server->limits().lingering] {
                LingeringClose::close(socket, rules);
            },
            Qt::QueuedConnection);
}

} // namespace http_server_core_impl

#include "moc_ServerSocketHandler.cpp"
