#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Where the server reaches the push services: the push-token service that
// hands out the bearer tokens, the APNs production and sandbox endpoints with
// the iOS application's topic, and the FCM endpoint with its project id. Read
// from the JSON file given with --push-config:
//     {"pushTokenServiceUrl": "https://tokens.example.com",
//      "apnsProductionUrl": "https://api.push.apple.com",
//      "apnsSandboxUrl": "https://api.sandbox.push.apple.com",
//      "apnsTopic": "com.example.halvex",
//      "fcmUrl": "https://fcm.googleapis.com", "fcmProjectId": "halvex-123",
//      "caCertificatesFile": "push-roots.pem", "requestTimeoutMs": 30000,
//      "maxPushesInFlight": 500, "maxQueuedPushes": 50000}
// Every key may be left out; a service left out is not configured and gets
// no request. maxPushesInFlight bounds the requests in flight to each
// service; maxQueuedPushes bounds both the pushes of new messages held for
// their delay and the pushes waiting for each service (the oldest is
// dropped first). The default value configures nothing, so nothing leaves the
// server. Endpoints are "https://HOST[:PORT]" without a path.
class PushServiceSettings
{
public:
    static constexpr int DefaultRequestTimeoutMillis = 30000;
    // Ample for a burst over HTTP/2; a service that stops answering holds
    // no more than these until their timeout.
    static constexpr int DefaultMaxPushesInFlight = 500;
    // The pushes of a new message in a room of 25,000 members with two
    // phones each; about 60 MB at most.
    static constexpr int DefaultMaxQueuedPushes = 50000;

    PushServiceSettings() = default;

    // The settings of the file, or nothing with *error set to a sentence
    // that names the file and the fault: an unreadable file, bad JSON, an
    // unknown key, a value of the wrong type, an endpoint that is not https,
    // APNs endpoints without a topic, an FCM endpoint without a project id,
    // a certificates file without certificates. A relative
    // caCertificatesFile is taken from the settings file's folder.
    static std::optional<PushServiceSettings> fromJsonFile(const QString &path, QString *error);
    // The same for the file's text; path only names the file in errors and
    // anchors a relative caCertificatesFile.
    static std::optional<PushServiceSettings> fromJson(const QByteArray &json,
                                                       const QString &path, QString *error);

    // Empty when not configured.
    const QUrl &pushTokenServiceUrl() const { return m_pushTokenServiceUrl; }
    const QUrl &apnsProductionUrl() const { return m_apnsProductionUrl; }
    const QUrl &apnsSandboxUrl() const { return m_apnsSandboxUrl; }
    const QString &apnsTopic() const { return m_apnsTopic; }
    const QUrl &fcmUrl() const { return m_fcmUrl; }
    const QString &fcmProjectId() const { return m_fcmProjectId; }
    // The extra roots trusted by push connections only; none by default.
    const QList<QSslCertificate> &caCertificates() const { return m_caCertificates; }
    int requestTimeoutMillis() const { return m_requestTimeoutMillis; }
    int maxPushesInFlight() const { return m_maxPushesInFlight; }
    int maxQueuedPushes() const { return m_maxQueuedPushes; }

    // The APNs endpoint for a device whose application is signed for
    // production or not; empty when that one is not configured.
    const QUrl &apnsUrl(bool isProduction) const
    {
        return isProduction ? m_apnsProductionUrl : m_apnsSandboxUrl;
    }

    // The configured services by name, in the order "push-token service",
    // "APNs production", "APNs sandbox", "FCM"; empty when none is.
    QStringList configuredServiceNames() const;

    // TLS for push connections: the system's roots plus caCertificates(),
    // peers verified, HTTP/2 offered first. Reads the system's roots: made
    // once per client, not per request.
    QSslConfiguration sslConfiguration() const;

    // For tests that point the services at their own peers.
    void setPushTokenServiceUrl(const QUrl &url) { m_pushTokenServiceUrl = url; }
    void setApnsUrls(const QUrl &productionUrl, const QUrl &sandboxUrl, const QString &topic);
    void setFcm(const QUrl &url, const QString &projectId);
    void setCaCertificates(const QList<QSslCertificate> &certificates);
    void setRequestTimeoutMillis(int millis) { m_requestTimeoutMillis = millis; }
    void setPushBounds(int maxInFlight, int maxQueued);

private:
    QUrl m_pushTokenServiceUrl;
    QUrl m_apnsProductionUrl;
    QUrl m_apnsSandboxUrl;
    QString m_apnsTopic;
    QUrl m_fcmUrl;
    QString m_fcmProjectId;
    QList<QSslCertificate> m_caCertificates;
    int m_requestTimeoutMillis = DefaultRequestTimeoutMillis;
    int m_maxPushesInFlight = DefaultMaxPushesInFlight;
    int m_maxQueuedPushes = DefaultMaxQueuedPushes;
};
