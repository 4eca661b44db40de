#pragma once

#include "PushServiceSettings.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The push services of the outside world for tests: fake_push_services.mjs
// under /usr/bin/node serves the push-token service, APNs production, APNs
// sandbox (both HTTP/2 only) and FCM over TLS on loopback ports the OS
// picks, with certificates of a test CA of its own. It answers a push by
// the device token's prefix: "gone-" 410 Unregistered (APNs) or 404
// UNREGISTERED (FCM), "bad-" 400, "limit-" 429, "fail-" 500, "hang-" never;
// "refuse-once-" resets the stream with REFUSED_STREAM the first time the
// token comes and accepts it after, "refuse-always-" resets it every time;
// "answer-then-refuse-" sends the status 400 and then resets the stream with
// REFUSED_STREAM; "hold-" waits the first time for goAway(); any other token
// is accepted, and "close-" then closes the connection (GOAWAY).
// Flooding agrees HTTP/2, then sends PINGs without end and reads nothing.
// Chatty answers as APNs does, its frames passed through a front that can
// put a burst of frames between them (burst()). Main thread only.
class FakePushServices
{
public:
    // The services, as they are named in requests().
    static constexpr const char *TokenService = "token";
    static constexpr const char *ApnsProduction = "apnsProduction";
    static constexpr const char *ApnsSandbox = "apnsSandbox";
    static constexpr const char *Fcm = "fcm";
    static constexpr const char *Flooding = "flooding";
    static constexpr const char *Chatty = "chatty";
    static constexpr const char *ApnsTopic = "com.example.halvex";
    static constexpr const char *FcmProjectId = "halvex-test";

    FakePushServices();
    ~FakePushServices();
    FakePushServices(const FakePushServices &) = delete;
    FakePushServices &operator=(const FakePushServices &) = delete;

    // Starts the services and waits for their ports; false with *error set
    // when node is missing or the script did not come up.
    bool start(QString *error);

    // Every service configured and pointed at the fake, its CA trusted.
    PushServiceSettings settings() const;
    // "https://127.0.0.1:PORT" of one service.
    QString url(const char *service) const;
    // The test CA's certificate in PEM.
    QByteArray caCertificatePem() const;

    // What the push-token service answers from now on; by default 200 with
    // tokensReply("apns-token", "fcm-token") expiring a day after the
    // ManualClock's default time; httpStatus 0 never answers. Waits until the
    // fake took it.
    bool setTokenReply(int httpStatus, const QByteArray &body);
    static QByteArray tokensReply(const QByteArray &apnsToken, qint64 apnsExpirationSeconds,
                                  const QByteArray &fcmToken, qint64 fcmExpirationSeconds);
    // The key with which the fake decrypts the payloads sent to deviceToken.
    bool setDeviceKey(const QString &deviceToken, const QByteArray &key);

    // Whether requests are reported to requests() (the default); a load
    // benchmark turns it off, so that reading a line per request does not
    // take the time of the client it measures. Waits until the fake took it.
    bool setRequestLogging(bool isOn);

    // Writes frameCount HTTP/2 frames of a type HTTP/2 does not define (which
    // a client must ignore), each in a TLS record of its own, back to back on
    // every connection to Chatty; waits until they are written.
    bool burst(int frameCount);
    // Every connection that holds "hold-" pushes answers the answeredCount
    // with the lowest stream ids and sends GOAWAY naming the last of them
    // (with none answered, the stream before the first held, so that must
    // not be the connection's first): the service did not process the
    // others, and says so. Waits until it is sent.
    bool goAway(int answeredCount);

    // The requests received so far, oldest first, each an object with
    // "service", "method", "path" (decoded), "rawPath", "query" (object of
    // items), "headers" (object, lower-case names), "httpVersion",
    // "connection" (the number of the HTTP/2 connection it came on, counted
    // from 1 across the services), "stream" (its stream id), "body" (text), "json" (the body parsed,
    // when it is JSON), "deviceToken" and,
    // when the fake holds a key for that token, "decrypted" (the encrypted
    // member's plain object).
    QList<QJsonObject> requests();
    QList<QJsonObject> requests(const char *service);
    // Runs the event loop until count requests have come (false after
    // timeoutMs).
    bool waitForRequests(qsizetype count, int timeoutMs = 20000);
    void clearRequests();

private:
    bool sendCommand(const QJsonObject &command);
    void readOutput();

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_caCertificatePem;
    QJsonObject m_ports;
    QByteArray m_pendingOutput;
    QList<QJsonObject> m_requests;
    int m_lastCommandId = 0;
    int m_lastAcknowledgedId = 0;
};
