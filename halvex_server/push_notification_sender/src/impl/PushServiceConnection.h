#pragma once

#include <QAbstractSocket>
#include <QHash>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslError>
#include <QUrl>

#include <optional>

class QSslSocket;
struct nghttp2_session;

namespace push_notification_sender_impl {

class PushServiceReply;

// One HTTP/2 connection over TLS to a push service's origin, carrying many
// requests at once (libnghttp2 does the framing). Its socket is its own, with
// Nagle's algorithm off: the HEADERS and DATA frames of a request leave in
// one segment, rather than the DATA frame waiting for the service's delayed
// acknowledgement of the HEADERS (40 ms and more a push).
//
// Connects when it gets its first request and holds the requests until
// HTTP/2 is agreed (ALPN "h2"). When the service goes away (GOAWAY) or the
// connection fails it takes no more requests, reports closed() once, ends
// the requests it cannot carry with the failure and deletes itself later
// when none is left. A request the service says it did not process (a
// stream above the last one its GOAWAY names, or one it resets with
// REFUSED_STREAM) is not ended but handed back through refused(), and the
// connection takes no more requests. A request that ends elsewhere (its
// timeout) is reset; when one ends while the service has not read all that
// was written, the connection fails. Frames wait in nghttp2 while the
// socket holds a little unsent, so a service that stops reading holds no
// growing buffer; reading, feeding nghttp2 and writing run in one loop that
// does not nest, so the stack does not grow with what the service sends.
// TLS errors are reported, not ignored: the handshake then fails. Main
// thread only.
class PushServiceConnection : public QObject
{
    Q_OBJECT

public:
    // origin: "https://HOST[:PORT]"; the configuration's roots and peer
    // check apply.
    PushServiceConnection(const QUrl &origin, const QSslConfiguration &sslConfiguration,
                          QObject *parent);
    ~PushServiceConnection() override;

    // Sends the request (its URL on this origin) as soon as the connection
    // is up; false when the connection takes no more requests.
    bool send(PushServiceReply *reply);
    bool isClosed() const { return m_isClosed; }

signals:
    void sslErrors(const QList<QSslError> &errors);
    void closed(push_notification_sender_impl::PushServiceConnection *connection);
    // A request the service did not process, unfinished and no longer this
    // connection's, in the order it was sent; reported after closed().
    void refused(push_notification_sender_impl::PushServiceReply *reply);

private:
    // libnghttp2's callbacks, beside the class.
    friend struct PushServiceConnectionCallbacks;
    struct Stream;
    struct Failure
    {
        QNetworkReply::NetworkError error;
        QString errorText;
    };

    void onEncrypted();
    bool startSession();
    void onEncryptedBytesWritten();
    void onSocketError(QAbstractSocket::SocketError error);
    void onReplyFinished(PushServiceReply *reply);
    void submit(PushServiceReply *reply);
    void onStreamClosed(int32_t streamId, uint32_t errorCode);
    // No more requests: reports closed() the first time.
    void stopTakingRequests();
    // Reads what has arrived into nghttp2 and hands nghttp2's frames to the
    // socket, round after round until neither has more. A call from within
    // a round (readyRead from QSslSocket::flush(), a request sent from
    // nghttp2's callbacks) only asks for another round.
    void pump();
    // One round's writing: nghttp2's pending frames while the socket holds
    // less than MaxUnsentBytes unsent; false when the connection failed.
    bool writeFrames();
    void reportRefused();
    // Ends every request with the failure and goes away.
    void fail(QNetworkReply::NetworkError error, const QString &errorText);
    void failWithHttp2Error(const char *what, int errorCode);
    void goAwayWhenIdle();
    qint64 unsentBytes() const;

    QUrl m_origin;
    QSslSocket *m_socket;
    nghttp2_session *m_session = nullptr;
    // Requests waiting for the connection to come up.
    QList<QPointer<PushServiceReply>> m_waiting;
    QHash<int32_t, Stream *> m_streams;
    QHash<const PushServiceReply *, int32_t> m_streamIds;
    // Refused within the current round, by stream id: reported when nghttp2
    // has returned, in the order they were sent.
    QMap<int32_t, QPointer<PushServiceReply>> m_refused;
    // The socket's failure, reported once what came before it is read.
    std::optional<Failure> m_socketFailure;
    bool m_isClosed = false;
    bool m_isPumping = false;
    bool m_isAnotherRoundDue = false;
    bool m_isGone = false;
};

} // namespace push_notification_sender_impl
