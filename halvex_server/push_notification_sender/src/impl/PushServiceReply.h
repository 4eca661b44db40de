#pragma once

#include "impl/PushRequest.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>

class GreenTimer;

namespace push_notification_sender_impl {

// A refusal storm (every device of a throttled app) logs this many lines a
// minute per service and then counts the rest.
constexpr int FailureLinesPerMinute = 20;

// One request to a push service from the moment it may go out until its
// answer. Keeps only the first MaxBodyBytes of the answer, so a peer cannot
// grow memory with a long one, and ends the request when it has not finished
// within the timeout (on the clock seam). The connection that carries it
// reports the answer through setStatus, appendBody and finish. Reports once
// through finished() and then deletes itself later.
class PushServiceReply : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype MaxBodyBytes = 64 * 1024;

    PushServiceReply(PushRequest request, int timeoutMillis, QObject *parent);

    const PushRequest &request() const { return m_request; }
    // The request's URL as sent.
    const QUrl &url() const { return m_request.url; }

    // NoError after a 2xx answer; TimeoutError when the timeout ended it.
    QNetworkReply::NetworkError error() const { return m_error; }
    // A sentence naming the failure: the HTTP status, the connection's
    // error or the timeout with its length. Never names the URL.
    const QString &errorText() const { return m_errorText; }
    // The enumerator name of error(), as "ContentNotFoundError".
    QString errorName() const;
    // The first MaxBodyBytes of the body.
    const QByteArray &body() const { return m_body; }
    // Whether the request went out again after the service refused it
    // without processing it; it goes out at most twice.
    bool isResent() const { return m_isResent; }
    void setResent() { m_isResent = true; }

    // The HTTP status of the answer's headers.
    void setStatus(int status) { m_status = status; }
    void appendBody(QByteArrayView chunk);
    // Ends the request: with NoError, by the status received (an answer
    // without a 2xx status fails); otherwise with that error. Only the first
    // call counts.
    void finish(QNetworkReply::NetworkError error = QNetworkReply::NoError,
                const QString &errorText = QString());

signals:
    void finished(push_notification_sender_impl::PushServiceReply *reply);

private:
    void onTimeout();

    PushRequest m_request;
    GreenTimer *m_timeoutTimer;
    int m_timeoutMillis;
    int m_status = 0;
    QByteArray m_body;
    bool m_isFinished = false;
    bool m_isResent = false;
    QNetworkReply::NetworkError m_error = QNetworkReply::NoError;
    QString m_errorText;
};

} // namespace push_notification_sender_impl
