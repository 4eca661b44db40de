/*
 * Keeps the APNs and FCM access tokens fetched from a configured token service. While push
 * notifications are enabled and a service URL is set, a repeating timer runs, and each tick asks
 * again only when either token is missing or near its expiry. Requests go through
 * QNetworkAccessManager but are wrapped in a PushServiceReply, so its body bound and timeout
 * apply. A JSON answer replaces both tokens together. Only one request is in flight at a time,
 * guarded by a flag that the reply's finish clears.
 */
#include "impl/PushTokenManager.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/ServerPropertyWatcher.h"
#include "impl/PushServiceReply.h"
#include "impl/PushTokensReply.h"
#include "prime/Clock.h"
#include "prime/GreenTimer.h"
#include "SslErrorText.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

using persistent_data_entities::ServerPropertyType;

namespace push_notification_sender_impl {

namespace {

// A missing or non-object entry yields a default PushAccessToken. A missing expiration_time reads
// as 0, the epoch, so that token counts as expiring at once.
PushAccessToken readToken(const QJsonObject &tokens, const QString &service)
{
    const QJsonObject token = tokens.value(service).toObject();
    if (token.isEmpty())
        return {};
    const qint64 expirationSeconds = token.value(QLatin1String("expiration_time")).toInteger();
    return PushAccessToken(token.value(QLatin1String("access_token")).toString().toUtf8(),
                           QDateTime::fromSecsSinceEpoch(expirationSeconds, Qt::UTC));
}

// Codes outside 0–5 and 100 are logged and reported as 100; since that is nonzero,
// acceptTokensReply still warns for them.
quint8 knownServerErrorCode(qint64 code)
{
    if ((code >= 0 && code <= 5) || code == 100)
        return quint8(code);
    qCritical() << "Unhandled case:" << code;
    return 100;
}

bool expiresSoon(const PushAccessToken &token)
{
    // A token ten minutes from expiry leaves 600,000 ms, compared with RenewSecondsBeforeExpiry *
    // 1000; a token already expired gives a negative value and so also counts as expiring soon.
    const qint64 millisLeft
            = token.expirationTime().toMSecsSinceEpoch() - Clock::current().utcMillis();
    return millisLeft < PushTokenManager::RenewSecondsBeforeExpiry * 1000;
}

} // namespace

PushTokenManager::PushTokenManager(engine::Engine *engine, const PushServiceSettings &settings,
                                   QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_settings(settings)
    , m_sslConfiguration(settings.sslConfiguration())
    , m_network(new QNetworkAccessManager(this))
    , m_timer(new GreenTimer(this))
{
    m_network->setAutoDeleteReplies(true);
    connect(m_timer, &GreenTimer::timeout, this, &PushTokenManager::onTimerTimeout);
    auto *watcher = new engine::ServerPropertyWatcher(ServerPropertyType::PushNotificationOptions,
                                                      engine, this);
    connect(watcher, &engine::ServerPropertyWatcher::serverPropertyChanged, this,
            &PushTokenManager::applyPushNotificationOptions);
    // Applied once here so that the current options take effect without waiting for a change.
    applyPushNotificationOptions();
}

QByteArray PushTokenManager::apnsAccessToken() const
{
    return m_apnsToken.accessToken();
}

QByteArray PushTokenManager::fcmAccessToken() const
{
    return m_fcmToken.accessToken();
}

void PushTokenManager::applyPushNotificationOptions()
{
    // Disabling only stops the timer: a request in flight still completes, and the stored tokens
    // are kept.
    if (!m_engine->serverPropertyEngine()->pushNotificationOptions().isPushNotificationsEnabled()) {
        m_timer->stop();
        qDebug() << "Push notifications disabled.";
        return;
    }
    if (m_settings.pushTokenServiceUrl().isEmpty())
        return;
    m_timer->startWithInterval(CheckIntervalMillis);
    // Queued rather than called, so the first request leaves on a later event-loop turn; it asks
    // regardless of freshness, and the in-flight guard keeps repeated option changes from stacking
    // requests.
    QTimer::singleShot(0, this, &PushTokenManager::requestTokens);
}

void PushTokenManager::onTimerTimeout()
{
    if (!hasFreshTokens())
        requestTokens();
}

bool PushTokenManager::hasFreshTokens() const
{
    return !m_apnsToken.isNull() && !expiresSoon(m_apnsToken) && !m_fcmToken.isNull()
            && !expiresSoon(m_fcmToken);
}

// One request at a time: a service that answers slowly gets no pile of
// requests, and replies cannot overtake each other.
void PushTokenManager::requestTokens()
{
    if (m_isRequestInFlight || m_settings.pushTokenServiceUrl().isEmpty())
        return;
    QUrl url = m_settings.pushTokenServiceUrl();
    // The configured URL supplies the scheme, host and port; setPath and setQuery replace any path
    // or query it carries.
    url.setPath(QStringLiteral("/pushtoken/api/v1/push_tokens"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("halvex-version"), QCoreApplication::applicationVersion());
    url.setQuery(query);

    QNetworkRequest request(url);
    request.setSslConfiguration(m_sslConfiguration);
    auto *reply = new PushServiceReply(PushRequest {url, {}, {}},
                                       m_settings.requestTimeoutMillis(), this);
    // Cleared only in onTokensReplyFinished; the reply's timeout guarantees that this happens even
    // if the network never answers.
    m_isRequestInFlight = true;
    connect(reply, &PushServiceReply::finished, this, &PushTokenManager::onTokensReplyFinished);
    carry(reply, m_network->get(request));
}

// The token service is asked through Qt's HTTP client, which speaks
// HTTP/1.1 as well; the reply keeps its bound on the body and its timeout.
void PushTokenManager::carry(PushServiceReply *reply, QNetworkReply *networkReply)
{
    // Drains everything available in MaxBodyBytes-sized reads; appendBody drops what exceeds the
    // bound, so a long body is consumed without being kept.
    const auto readBody = [reply, networkReply] {
        while (networkReply->bytesAvailable() > 0)
            reply->appendBody(networkReply->read(PushServiceReply::MaxBodyBytes));
    };
    connect(networkReply, &QNetworkReply::readyRead, reply, readBody);
    connect(networkReply, &QNetworkReply::sslErrors, this, [](const QList<QSslError> &errors) {
        qCritical().noquote() << sslErrorListToString(errors);
    });
    connect(networkReply, &QNetworkReply::finished, reply, [reply, networkReply, readBody] {
        // The remainder is read before finish, so that onTokensReplyFinished sees the whole
        // bounded body.
        readBody();
        // With no status attribute, toInt gives 0, which finish turns into ProtocolFailure when Qt
        // reported no error.
        reply->setStatus(networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        // After a timeout the reply is already finished (its deletion is only scheduled), so these
        // calls return without effect.
        if (networkReply->error() == QNetworkReply::NoError)
            reply->finish();
        else
            reply->finish(networkReply->error(), networkReply->errorString());
    });
    // A reply that ended by its timeout stops the transfer.
    connect(reply, &PushServiceReply::finished, networkReply, &QNetworkReply::abort);
}

void PushTokenManager::onTokensReplyFinished(PushServiceReply *reply)
{
    m_isRequestInFlight = false;
    if (reply->error() != QNetworkReply::NoError) {
        // Only the part before '?' is logged, leaving out the version query.
        const QString endpoint = reply->url().toString().section(QLatin1Char('?'), 0, 0);
        qWarning().noquote().nospace()
                << "Can't access the pushtoken API at: \"" << endpoint
                << "\". Likely you need to open this address in the firewall."
                << " Push notifications for mobile clients will not work until this issue is "
                   "resolved.";
        return;
    }
    acceptTokensReply(reply->body());
}

void PushTokenManager::acceptTokensReply(const QByteArray &body)
{
    PushTokensReply tokensReply;
    if (!parsePushTokensReply(body, tokensReply))
        return; // the stored tokens may still be good; the next tick asks again
    // Both tokens are replaced before the error check, so an error answer without tokens leaves
    // them null and the next tick asks again.
    m_apnsToken = tokensReply.apnsToken();
    m_fcmToken = tokensReply.fcmToken();
    if (tokensReply.serverErrorCode() != 0) {
        qWarning().noquote() << "The pushtoken API answered with error"
                             << int(tokensReply.serverErrorCode()) << ":"
                             << tokensReply.serverErrorDetails();
        return;
    }
    qDebug() << "Push tokens received successfully. Push notifications will work on Android and "
                "iOS devices.";
}

bool PushTokenManager::parsePushTokensReply(const QByteArray &body, PushTokensReply &reply)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // A body cut off at MaxBodyBytes fails here as invalid JSON.
    if (parseError.error != QJsonParseError::NoError) {
        qCritical() << "Invalid json" << parseError.errorString();
        return false;
    }
    // A valid document that is not an object gives an empty object: both tokens come back default,
    // the code is 0, and the answer is accepted.
    const QJsonObject object = document.object();
    const QJsonObject tokens = object.value(QLatin1String("tokens")).toObject();
    const PushAccessToken apnsToken = readToken(tokens, QStringLiteral("apns"));
    const PushAccessToken fcmToken = readToken(tokens, QStringLiteral("fcm"));

    quint8 code = 0;
    QString details;
    const QJsonObject serverError = object.value(QLatin1String("server_error")).toObject();
    if (!serverError.isEmpty()) {
        code = knownServerErrorCode(serverError.value(QLatin1String("code")).toInteger());
        // Details are kept only for a nonzero code; a code of 0 means no error is reported.
        if (code != 0)
            details = serverError.value(QLatin1String("details")).toString();
    }
    reply = PushTokensReply(apnsToken, fcmToken, code, details);
    return true;
}

} // namespace push_notification_sender_impl

#include "moc_PushTokenManager.cpp"
