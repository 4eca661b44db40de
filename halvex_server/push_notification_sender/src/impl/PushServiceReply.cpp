#include "impl/PushServiceReply.h"

#include "impl/PushConnectionLowDelay.h"
#include "prime/GreenTimer.h"

#include <QMetaEnum>

namespace push_notification_sender_impl {

PushServiceReply::PushServiceReply(QNetworkReply *reply, int timeoutMillis, QObject *parent)
    : QObject(parent)
    , m_reply(reply)
    , m_timeoutTimer(new GreenTimer(this))
    , m_timeoutMillis(timeoutMillis)
    , m_url(reply->url())
{
    connect(reply, &QNetworkReply::readyRead, this, &PushServiceReply::readBody);
    connect(reply, &QNetworkReply::sslErrors, this, &PushServiceReply::sslErrors);
    connect(reply, &QNetworkReply::finished, this, &PushServiceReply::onReplyFinished);
    // Only the first request of a new connection reports its handshake.
    connect(reply, &QNetworkReply::encrypted, this, [this] { turnOffNagleTowards(m_url); });
    m_timeoutTimer->setSingleShot(true);
    connect(m_timeoutTimer, &GreenTimer::timeout, this, &PushServiceReply::onTimeout);
    m_timeoutTimer->startWithInterval(timeoutMillis);
}

QString PushServiceReply::errorName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(m_error));
}

// Whatever comes beyond the limit is read and dropped, so the transfer still
// ends normally and the connection stays usable.
void PushServiceReply::readBody()
{
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray chunk = m_reply->read(MaxBodyBytes);
        m_body.append(chunk.first(qMin(chunk.size(), MaxBodyBytes - m_body.size())));
    }
}

void PushServiceReply::onReplyFinished()
{
    m_timeoutTimer->stop();
    readBody();
    if (m_hasTimedOut) {
        m_error = QNetworkReply::TimeoutError;
        m_errorText = QStringLiteral("No answer within %1 ms").arg(m_timeoutMillis);
    } else if (m_reply) {
        m_error = m_reply->error();
        m_errorText = m_error == QNetworkReply::NoError ? QString() : m_reply->errorString();
    }
    if (m_reply)
        m_reply->disconnect(this);
    emit finished(this);
    deleteLater();
}

void PushServiceReply::onTimeout()
{
    m_hasTimedOut = true;
    if (m_reply)
        m_reply->abort(); // finishes the reply, which reports through onReplyFinished
    else
        onReplyFinished();
}

} // namespace push_notification_sender_impl

#include "moc_PushServiceReply.cpp"
