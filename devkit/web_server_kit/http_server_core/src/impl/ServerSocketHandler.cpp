#include "impl/ServerSocketHandler.h"

#include "HttpRequest.h"
#include "HttpRequestBuilder.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpServer.h"
#include "impl/HttpRequestStreamReader.h"
#include "impl/HttpResponseStreamWriter.h"
#include "prime/GreenTimer.h"

#include <QDebug>

namespace http_server_core_impl {

namespace {

// A paused reader leaves bytes in the socket; with its buffer bounded, TCP
// slows the peer down instead of the buffer growing.
constexpr qint64 socketReadBufferSize = 1024 * 1024;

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
    , m_reader(new HttpRequestStreamReader(socket, server->limits(), this))
    , m_writer(new HttpResponseStreamWriter(socket, this))
    , m_headTimer(singleShotTimer(server->limits().requestHeadTimeoutMillis, this))
    , m_idleTimer(singleShotTimer(server->limits().keepAliveIdleTimeoutMillis, this))
{
    socket->setParent(this);
    socket->setReadBufferSize(socketReadBufferSize);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, &QObject::deleteLater);
    connect(m_reader, &HttpRequestStreamReader::requestStarted, this,
            &ServerSocketHandler::onRequestStarted);
    connect(m_reader, &HttpRequestStreamReader::headReceived, this,
            &ServerSocketHandler::onHeadReceived);
    connect(m_reader, &HttpRequestStreamReader::continueExpected, this,
            &ServerSocketHandler::onContinueExpected);
    connect(m_reader, &HttpRequestStreamReader::httpRequestReady, this,
            &ServerSocketHandler::onHttpRequestReady);
    connect(m_reader, &HttpRequestStreamReader::failed, this, &ServerSocketHandler::onReaderFailed);
    connect(m_writer, &HttpResponseStreamWriter::responseWritten, this,
            &ServerSocketHandler::onResponseWritten);
    connect(m_writer, &HttpResponseStreamWriter::error, this, &ServerSocketHandler::onWriterError);
    connect(m_headTimer, &GreenTimer::timeout, this, &ServerSocketHandler::onHeadTimeout);
    connect(m_idleTimer, &GreenTimer::timeout, this, &ServerSocketHandler::onIdleTimeout);
    updateReading();
}

ServerSocketHandler::~ServerSocketHandler() = default;

void ServerSocketHandler::onHttpRequestReady(HttpRequest *request)
{
    HttpRequestContext *context = m_server->createHttpRequestContext(request);
    context->setParent(this);
    m_writer->enqueue(context);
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
    if (m_socket)
        m_socket->abort();
}

void ServerSocketHandler::onHeadTimeout()
{
    answerAndClose(408);
}

void ServerSocketHandler::onIdleTimeout()
{
    stopReading();
    if (m_socket)
        m_socket->close();
}

void ServerSocketHandler::answerAndClose(int statusCode)
{
    if (m_isClosing)
        return;
    stopReading();
    auto *context = new HttpRequestContext(m_server, HttpRequestBuilder().build(m_socket));
    context->setParent(this);
    HttpResponse *response = context->response();
    response->setStatusCode(statusCode);
    response->headers().set(QStringLiteral("Connection"), QStringLiteral("close"));
    response->setContentType(QStringLiteral("text/plain; charset=utf-8"));
    m_writer->enqueue(context);
    response->sendMessageBody(response->statusCode().reasonPhrase().toUtf8());
}

void ServerSocketHandler::updateReading()
{
    const bool isWaitingForAnswers
        = m_writer->queuedCount() >= m_server->limits().maxUnansweredRequests;
    m_reader->setPaused(m_isClosing || m_hasReadLastRequest || isWaitingForAnswers);
    const bool isIdle = !m_isClosing && m_writer->isIdle() && m_reader->isBetweenRequests();
    if (!isIdle)
        m_idleTimer->stop();
    else if (!m_idleTimer->isActive())
        m_idleTimer->start();
}

// For good: whatever the peer sends from now on is left unread.
void ServerSocketHandler::stopReading()
{
    m_isClosing = true;
    m_headTimer->stop();
    updateReading();
}

// After the writer's own signal handling has finished.
void ServerSocketHandler::closeSoon()
{
    stopReading();
    if (m_socket)
        QMetaObject::invokeMethod(m_socket, &QTcpSocket::close, Qt::QueuedConnection);
}

} // namespace http_server_core_impl

#include "moc_ServerSocketHandler.cpp"
