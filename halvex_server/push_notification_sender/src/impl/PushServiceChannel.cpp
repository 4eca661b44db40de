/*
 * Bounds the requests to one service: post starts a request while fewer than the limit are in
 * flight, and otherwise queues it, dropping the oldest waiting one when the queue is full. Each
 * started request becomes a PushServiceReply sent on the connection for its origin; its finished
 * signal lowers the in-flight count, is emitted again, and then pulls waiting requests forward. A
 * connection's refused signal sends the reply once more, on a fresh connection, since the refusing
 * one has already left the map.
 */
#include "impl/PushServiceChannel.h"

#include "PushServiceSettings.h"
#include "impl/PushServiceConnection.h"
#include "impl/PushServiceReply.h"

namespace push_notification_sender_impl {

PushServiceChannel::PushServiceChannel(const QString &serviceName,
                                       const PushServiceSettings &settings, QObject *parent)
    : QObject(parent)
    , m_sslConfiguration(settings.sslConfiguration())
    , m_timeoutMillis(settings.requestTimeoutMillis())
    , m_maxInFlight(settings.maxPushesInFlight())
    , m_maxWaiting(settings.maxQueuedPushes())
    , m_overflowLog(QStringLiteral("pushes waiting for %1").arg(serviceName),
                    QStringLiteral("maxQueuedPushes"))
{
}

void PushServiceChannel::post(PushRequest request)
{
    if (m_inFlightCount < m_maxInFlight) {
        start(std::move(request));
        return;
    }
    // With maxQueuedPushes of 2 and two waiting, a third post drops the first and logs, leaving
    // the second and the new one.
    if (qsizetype(m_waiting.size()) >= m_maxWaiting) {
        m_waiting.pop_front();
        m_overflowLog.dropped(m_maxWaiting);
    }
    m_waiting.push_back(std::move(request));
}

void PushServiceChannel::start(PushRequest request)
{
    auto *reply = new PushServiceReply(std::move(request), m_timeoutMillis, this);
    // Counted and connected before send, because send may finish the reply at once and its
    // finished handler decrements the count.
    ++m_inFlightCount;
    connect(reply, &PushServiceReply::finished, this, &PushServiceChannel::onReplyFinished);
    send(reply);
}

void PushServiceChannel::send(PushServiceReply *reply)
{
    // Connections that take no more requests leave m_connections when they
    // say so; one that did not is no reason to lose the push unlogged.
    if (!connectionTo(reply->url())->send(reply))
        reply->finish(QNetworkReply::UnknownNetworkError,
                      QStringLiteral("The connection to the service takes no more requests."));
}

// The refusing connection has left m_connections: the request goes out on a
// new one.
void PushServiceChannel::onRefused(PushServiceReply *reply)
{
    if (reply->isResent()) {
        reply->finish(QNetworkReply::ContentReSendError,
                      QStringLiteral("The service refused the request twice without processing "
                                     "it."));
        return;
    }
    // The reply stays counted as in flight while it is resent, so no waiting request overtakes it.
    reply->setResent();
    send(reply);
}

void PushServiceChannel::onReplyFinished(PushServiceReply *reply)
{
    --m_inFlightCount;
    emit finished(reply);
    startWaiting();
}

// A loop, not a recursion through onReplyFinished: a request may end while
// it is started.
void PushServiceChannel::startWaiting()
{
    if (m_isStartingWaiting)
        return;
    m_isStartingWaiting = true;
    while (!m_waiting.empty() && m_inFlightCount < m_maxInFlight) {
        PushRequest next = std::move(m_waiting.front());
        m_waiting.pop_front();
        start(std::move(next));
    }
    m_isStartingWaiting = false;
}

PushServiceConnection *PushServiceChannel::connectionTo(const QUrl &url)
{
    const QString origin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                                   .toString();
    PushServiceConnection *&connection = m_connections[origin];
    if (!connection) {
        connection = new PushServiceConnection(QUrl(origin), m_sslConfiguration, this);
        connect(connection, &PushServiceConnection::sslErrors, this,
                &PushServiceChannel::sslErrors);
        connect(connection, &PushServiceConnection::refused, this,
                &PushServiceChannel::onRefused);
        connect(connection, &PushServiceConnection::closed, this,
                [this, origin](PushServiceConnection *closed) {
                    // Removes the entry only if it still holds the closed connection; a newer one
                    // under the same origin stays.
                    if (m_connections.value(origin) == closed)
                        m_connections.remove(origin);
                });
    }
    return connection;
}

} // namespace push_notification_sender_impl

#include "moc_PushServiceChannel.cpp"
