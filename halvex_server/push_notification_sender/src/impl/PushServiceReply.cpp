/*
 * Carries one push request's answer: the constructor starts a single-shot timeout, the carrying
 * code feeds in the status and body chunks, and finish settles the outcome once. Whichever comes
 * first, the carrier's finish or the timeout, decides the error; any later call returns at once. A
 * clean finish is judged by the status, and a non-2xx one becomes a QNetworkReply error with a
 * sentence naming the status. After emitting finished the object schedules its own deletion, so
 * receivers must not keep the pointer past the current event.
 */
#include "impl/PushServiceReply.h"

#include "prime/GreenTimer.h"

#include <QMetaEnum>

namespace push_notification_sender_impl {

namespace {

// The error that QNetworkAccessManager reports for the status, so that the
// log lines name failures as they always did.
QNetworkReply::NetworkError errorOfStatus(int status)
{
    static const struct
    {
        int status;
        QNetworkReply::NetworkError error;
    } known[] = {
            {400, QNetworkReply::ProtocolInvalidOperationError},
            {401, QNetworkReply::AuthenticationRequiredError},
            {403, QNetworkReply::ContentAccessDenied},
            {404, QNetworkReply::ContentNotFoundError},
            {405, QNetworkReply::ContentOperationNotPermittedError},
            {407, QNetworkReply::ProxyAuthenticationRequiredError},
            {409, QNetworkReply::ContentConflictError},
            {410, QNetworkReply::ContentGoneError},
            {418, QNetworkReply::ProtocolInvalidOperationError},
            {500, QNetworkReply::InternalServerError},
            {501, QNetworkReply::OperationNotImplementedError},
            {503, QNetworkReply::ServiceUnavailableError},
    };
    for (const auto &entry : known) {
        if (entry.status == status)
            return entry.error;
    }
    // Unlisted statuses fall back by class: 502 gives UnknownServerError, 429 gives
    // UnknownContentError, and 1xx, 3xx or 0 (no status was ever set) give ProtocolFailure.
    if (status >= 500)
        return QNetworkReply::UnknownServerError;
    if (status >= 400)
        return QNetworkReply::UnknownContentError;
    return QNetworkReply::ProtocolFailure;
}

} // namespace

PushServiceReply::PushServiceReply(PushRequest request, int timeoutMillis, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_timeoutTimer(new GreenTimer(this))
    , m_timeoutMillis(timeoutMillis)
{
    m_timeoutTimer->setSingleShot(true);
    connect(m_timeoutTimer, &GreenTimer::timeout, this, &PushServiceReply::onTimeout);
    m_timeoutTimer->startWithInterval(timeoutMillis);
}

QString PushServiceReply::errorName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(m_error));
}

// Whatever comes beyond the limit is dropped; the transfer still ends
// normally and the connection stays usable.
void PushServiceReply::appendBody(QByteArrayView chunk)
{
    // With 65,530 bytes held and a 20-byte chunk, qMin(20, 6) keeps 6 bytes; once the body is
    // full, first(0) appends nothing.
    m_body.append(chunk.first(qMin(chunk.size(), MaxBodyBytes - m_body.size())));
}

void PushServiceReply::finish(QNetworkReply::NetworkError error, const QString &errorText)
{
    if (m_isFinished)
        return;
    m_isFinished = true;
    m_timeoutTimer->stop();
    m_error = error;
    m_errorText = errorText;
    // A transport error keeps its own error and text; only a clean finish is judged by status, so
    // a 404 with NoError becomes ContentNotFoundError.
    if (error == QNetworkReply::NoError && (m_status < 200 || m_status > 299)) {
        m_error = errorOfStatus(m_status);
        m_errorText = QStringLiteral("The service answered with HTTP status %1.").arg(m_status);
    }
    emit finished(this);
    // Deleted later, not at once, because the caller of finish (the timer's slot or the carrier's
    // handler) is still using the object when this returns.
    deleteLater();
}

void PushServiceReply::onTimeout()
{
    finish(QNetworkReply::TimeoutError,
           QStringLiteral("No answer within %1 ms").arg(m_timeoutMillis));
}

} // namespace push_notification_sender_impl

#include "moc_PushServiceReply.cpp"
