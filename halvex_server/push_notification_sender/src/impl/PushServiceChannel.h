#pragma once

#include "impl/PushOverflowLog.h"
#include "impl/PushRequest.h"

#include <QHash>
#include <QObject>
#include <QSslConfiguration>
#include <QSslError>

#include <deque>

class PushServiceSettings;

namespace push_notification_sender_impl {

class PushServiceConnection;
class PushServiceReply;

// The requests to one push service (APNs or FCM): at most
// maxPushesInFlight at once, over one HTTP/2 connection per origin, the
// rest waiting in order; when maxQueuedPushes wait, the oldest is dropped
// for the newest (one counted warning a minute). A service that stops
// answering thus costs at most that many requests, each ended by the
// request timeout. A request the service refused without processing it
// goes out once more, in its place among those in flight (it is older than
// any waiting), on a new connection, within its one timeout; refused again,
// it fails. Main thread only.
class PushServiceChannel : public QObject
{
    Q_OBJECT

public:
    // serviceName names the service in the warning, as "APNs".
    PushServiceChannel(const QString &serviceName, const PushServiceSettings &settings,
                       QObject *parent);

    void post(PushRequest request);

signals:
    // TLS errors of a connection; they are not ignored, so its requests then
    // fail.
    void sslErrors(const QList<QSslError> &errors);
    // Each request once, with its outcome, then it deletes itself.
    void finished(push_notification_sender_impl::PushServiceReply *reply);

private:
    void start(PushRequest request);
    // On the connection to its origin; a connection that takes no more
    // requests fails it.
    void send(PushServiceReply *reply);
    void onRefused(PushServiceReply *reply);
    void onReplyFinished(PushServiceReply *reply);
    void startWaiting();
    PushServiceConnection *connectionTo(const QUrl &url);

    QSslConfiguration m_sslConfiguration;
    int m_timeoutMillis;
    qsizetype m_maxInFlight;
    qsizetype m_maxWaiting;
    qsizetype m_inFlightCount = 0;
    bool m_isStartingWaiting = false;
    std::deque<PushRequest> m_waiting;
    // By origin; a connection leaves when it takes no more requests.
    QHash<QString, PushServiceConnection *> m_connections;
    PushOverflowLog m_overflowLog;
};

} // namespace push_notification_sender_impl
