#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslError>

class GreenTimer;

namespace push_notification_sender_impl {

// A refusal storm (every device of a throttled app) logs this many lines a
// minute per service and then counts the rest.
constexpr int FailureLinesPerMinute = 20;

// One request to a push service while it is in flight. Keeps only the first
// MaxBodyBytes of the answer, so a peer cannot grow memory with a long one,
// and ends the request when it has not finished within the timeout (on the
// clock seam). When its request opened a new connection, turns Nagle's
// algorithm off on it (see turnOffNagleTowards). Reports once through
// finished() and then deletes itself later; the QNetworkReply stays its
// manager's to delete.
class PushServiceReply : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype MaxBodyBytes = 64 * 1024;

    PushServiceReply(QNetworkReply *reply, int timeoutMillis, QObject *parent);

    // NoError after a 2xx answer; TimeoutError when the timeout ended it.
    QNetworkReply::NetworkError error() const { return m_error; }
    // Qt's text of the error, or the timeout named with its length.
    const QString &errorText() const { return m_errorText; }
    // The enumerator name of error(), as "ContentNotFoundError".
    QString errorName() const;
    // The first MaxBodyBytes of the body.
    const QByteArray &body() const { return m_body; }
    // The request's URL as sent.
    const QUrl &url() const { return m_url; }

signals:
    // Before finished(); the errors are not ignored, so the request then
    // ends with a network error.
    void sslErrors(const QList<QSslError> &errors);
    void finished(push_notification_sender_impl::PushServiceReply *reply);

private:
    void readBody();
    void onReplyFinished();
    void onTimeout();

    QPointer<QNetworkReply> m_reply;
    GreenTimer *m_timeoutTimer;
    int m_timeoutMillis;
    QUrl m_url;
    QByteArray m_body;
    bool m_hasTimedOut = false;
    QNetworkReply::NetworkError m_error = QNetworkReply::NoError;
    QString m_errorText;
};

} // namespace push_notification_sender_impl
