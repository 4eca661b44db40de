#include "impl/PushServiceConnection.h"

#include "impl/PushServiceReply.h"

#include <QSslSocket>

#include <nghttp2/nghttp2.h>

#include <cstring>
#include <vector>

namespace push_notification_sender_impl {

struct PushServiceConnection::Stream
{
    QPointer<PushServiceReply> reply;
    QByteArray body;
    qsizetype sentBytes = 0;
    // The service sent a status: it processed the request.
    bool isAnswered = false;
};

struct PushServiceConnectionCallbacks
{
    static PushServiceConnection *of(void *connection)
    {
        return static_cast<PushServiceConnection *>(connection);
    }

    static int onHeader(nghttp2_session *, const nghttp2_frame *frame, const uint8_t *name,
                        size_t nameLength, const uint8_t *value, size_t valueLength, uint8_t,
                        void *connection)
    {
        static constexpr QByteArrayView Status(":status");
        if (frame->hd.type != NGHTTP2_HEADERS
            || QByteArrayView(name, qsizetype(nameLength)) != Status)
            return 0;
        PushServiceConnection::Stream *stream = of(connection)->m_streams.value(frame->hd.stream_id);
        if (!stream)
            return 0;
        stream->isAnswered = true;
        if (stream->reply)
            stream->reply->setStatus(QByteArrayView(value, qsizetype(valueLength)).toInt());
        return 0;
    }

    static int onDataChunk(nghttp2_session *, uint8_t, int32_t streamId, const uint8_t *data,
                           size_t length, void *connection)
    {
        PushServiceConnection::Stream *stream = of(connection)->m_streams.value(streamId);
        if (stream && stream->reply)
            stream->reply->appendBody(QByteArrayView(data, qsizetype(length)));
        return 0;
    }

    static int onStreamClose(nghttp2_session *, int32_t streamId, uint32_t errorCode,
                             void *connection)
    {
        of(connection)->onStreamClosed(streamId, errorCode);
        return 0;
    }

    static int onFrameReceived(nghttp2_session *, const nghttp2_frame *frame, void *connection)
    {
        if (frame->hd.type == NGHTTP2_GOAWAY)
            of(connection)->stopTakingRequests();
        return 0;
    }

    static ssize_t readBody(nghttp2_session *, int32_t, uint8_t *buffer, size_t length,
                            uint32_t *flags, nghttp2_data_source *source, void *)
    {
        auto *stream = static_cast<PushServiceConnection::Stream *>(source->ptr);
        const size_t count = qMin(length, size_t(stream->body.size() - stream->sentBytes));
        std::memcpy(buffer, stream->body.constData() + stream->sentBytes, count);
        stream->sentBytes += qsizetype(count);
        if (stream->sentBytes == stream->body.size())
            *flags |= NGHTTP2_DATA_FLAG_EOF;
        return ssize_t(count);
    }
};

namespace {

// Frames stay with nghttp2 while the socket holds this much unsent: nghttp2
// bounds the acknowledgements it keeps queued (PING, SETTINGS), so a service
// that sends them and reads nothing fails the connection, where the socket's
// buffer would grow without end.
constexpr qint64 MaxUnsentBytes = 64 * 1024;

// The error that QNetworkAccessManager reports for a failed socket.
QNetworkReply::NetworkError networkErrorOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
        return QNetworkReply::SslHandshakeFailedError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

nghttp2_nv headerField(const QByteArray &name, const QByteArray &value)
{
    // nghttp2 copies the fields while the request is submitted.
    return nghttp2_nv {reinterpret_cast<uint8_t *>(const_cast<char *>(name.constData())),
                       reinterpret_cast<uint8_t *>(const_cast<char *>(value.constData())),
                       size_t(name.size()), size_t(value.size()), NGHTTP2_NV_FLAG_NONE};
}

} // namespace

PushServiceConnection::PushServiceConnection(const QUrl &origin,
                                             const QSslConfiguration &sslConfiguration,
                                             QObject *parent)
    : QObject(parent)
    , m_origin(origin)
    , m_socket(new QSslSocket(this))
{
    QSslConfiguration configuration = sslConfiguration;
    configuration.setAllowedNextProtocols({QSslConfiguration::ALPNProtocolHTTP2});
    m_socket->setSslConfiguration(configuration);
    connect(m_socket, &QSslSocket::connected, this, [this] {
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    });
    connect(m_socket, &QSslSocket::encrypted, this, &PushServiceConnection::onEncrypted);
    connect(m_socket, &QSslSocket::readyRead, this, &PushServiceConnection::pump);
    connect(m_socket, &QSslSocket::errorOccurred, this, &PushServiceConnection::onSocketError);
    connect(m_socket, &QSslSocket::sslErrors, this, &PushServiceConnection::sslErrors);
    connect(m_socket, &QSslSocket::encryptedBytesWritten, this,
            &PushServiceConnection::onEncryptedBytesWritten);
}

PushServiceConnection::~PushServiceConnection()
{
    qDeleteAll(m_streams);
    m_streams.clear();
    nghttp2_session_del(m_session);
}

bool PushServiceConnection::send(PushServiceReply *reply)
{
    if (m_isClosed)
        return false;
    connect(reply, &PushServiceReply::finished, this, &PushServiceConnection::onReplyFinished);
    if (m_session) {
        submit(reply);
        pump();
        return true;
    }
    m_waiting << reply;
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        m_socket->connectToHostEncrypted(m_origin.host(), quint16(m_origin.port(443)));
    return true;
}

void PushServiceConnection::onEncrypted()
{
    if (m_socket->sslConfiguration().nextNegotiatedProtocol()
        != QSslConfiguration::ALPNProtocolHTTP2) {
        fail(QNetworkReply::ProtocolFailure, QStringLiteral("The service does not speak HTTP/2."));
        return;
    }
    if (!startSession())
        return;
    for (const QPointer<PushServiceReply> &reply : std::exchange(m_waiting, {})) {
        if (reply)
            submit(reply);
    }
    // The service's first frames may have come with the end of the handshake.
    pump();
}

// The client session with its callbacks and our SETTINGS (no server push);
// false when nghttp2 could not make it, and the connection failed.
bool PushServiceConnection::startSession()
{
    nghttp2_session_callbacks *callbacks = nullptr;
    int result = nghttp2_session_callbacks_new(&callbacks);
    if (result == 0) {
        nghttp2_session_callbacks_set_on_header_callback(
                callbacks, &PushServiceConnectionCallbacks::onHeader);
        nghttp2_session_callbacks_set_on_data_chunk_recv_callback(
                callbacks, &PushServiceConnectionCallbacks::onDataChunk);
        nghttp2_session_callbacks_set_on_stream_close_callback(
                callbacks, &PushServiceConnectionCallbacks::onStreamClose);
        nghttp2_session_callbacks_set_on_frame_recv_callback(
                callbacks, &PushServiceConnectionCallbacks::onFrameReceived);
        nghttp2_session *session = nullptr;
        result = nghttp2_session_client_new(&session, callbacks, this);
        nghttp2_session_callbacks_del(callbacks);
        if (result == 0)
            m_session = session;
    }
    if (result == 0) {
        const nghttp2_settings_entry noServerPush {NGHTTP2_SETTINGS_ENABLE_PUSH, 0};
        result = nghttp2_submit_settings(m_session, NGHTTP2_FLAG_NONE, &noServerPush, 1);
    }
    if (result != 0) {
        failWithHttp2Error("HTTP/2 error", result);
        return false;
    }
    return true;
}

// Frames held back while the socket was full go on; with none held back, a
// round would cost a pass through TLS for nothing.
void PushServiceConnection::onEncryptedBytesWritten()
{
    if (m_session && !m_isGone && nghttp2_session_want_write(m_session))
        pump();
}

// What came before the failure counts: the service's last answers and its
// GOAWAY may wait decrypted in the socket, when the close came in the same
// read (QSslSocket reports it from within a round's flush()).
void PushServiceConnection::onSocketError(QAbstractSocket::SocketError error)
{
    m_socketFailure = {networkErrorOf(error), m_socket->errorString()};
    if (m_isPumping)
        return;
    pump();
    fail(m_socketFailure->error, m_socketFailure->errorText);
}

// A request that ended by its own timeout: its stream is reset, or it no
// longer waits for the connection.
void PushServiceConnection::onReplyFinished(PushServiceReply *reply)
{
    // Bytes still unsent after a whole timeout: the service reads nothing,
    // and every further request would only add to them.
    if (reply->error() == QNetworkReply::TimeoutError && m_session && !m_isGone
        && unsentBytes() > 0) {
        fail(QNetworkReply::TimeoutError, QStringLiteral("The service reads no requests."));
        return;
    }
    m_waiting.removeOne(reply);
    const auto found = m_streamIds.constFind(reply);
    if (found != m_streamIds.constEnd()) {
        const int32_t streamId = *found;
        m_streamIds.erase(found);
        if (Stream *stream = m_streams.value(streamId))
            stream->reply = nullptr;
        if (m_session && !m_isGone) {
            const int result = nghttp2_submit_rst_stream(m_session, NGHTTP2_FLAG_NONE, streamId,
                                                         NGHTTP2_CANCEL);
            if (result != 0) {
                failWithHttp2Error("HTTP/2 error", result);
                return;
            }
            pump();
        }
    }
    goAwayWhenIdle();
}

void PushServiceConnection::submit(PushServiceReply *reply)
{
    const PushRequest &request = reply->request();
    const QByteArray method = QByteArrayLiteral("POST");
    const QByteArray scheme = QByteArrayLiteral("https");
    const QByteArray authority = request.url.authority(QUrl::FullyEncoded).toLatin1();
    QByteArray path = request.url.path(QUrl::FullyEncoded).toLatin1();
    if (request.url.hasQuery())
        path += '?' + request.url.query(QUrl::FullyEncoded).toLatin1();
    const QByteArray contentLength = QByteArray::number(request.body.size());
    static const QByteArray Method(":method"), Scheme(":scheme"), Authority(":authority"),
            Path(":path"), ContentLength("content-length");

    std::vector<nghttp2_nv> fields {headerField(Method, method), headerField(Scheme, scheme),
                                    headerField(Authority, authority), headerField(Path, path)};
    for (const auto &[name, value] : request.headers)
        fields.push_back(headerField(name, value));
    fields.push_back(headerField(ContentLength, contentLength));

    auto *stream = new Stream {reply, request.body, 0};
    nghttp2_data_provider body {};
    body.source.ptr = stream;
    body.read_callback = &PushServiceConnectionCallbacks::readBody;
    const int32_t streamId
            = nghttp2_submit_request(m_session, nullptr, fields.data(), fields.size(), &body, stream);
    if (streamId < 0) {
        delete stream;
        reply->finish(QNetworkReply::ProtocolFailure,
                      QStringLiteral("The request cannot be sent: %1")
                              .arg(QString::fromLatin1(nghttp2_strerror(streamId))));
        return;
    }
    m_streams.insert(streamId, stream);
    m_streamIds.insert(reply, streamId);
}

void PushServiceConnection::onStreamClosed(int32_t streamId, uint32_t errorCode)
{
    Stream *stream = m_streams.take(streamId);
    if (!stream)
        return;
    const QPointer<PushServiceReply> reply = stream->reply;
    const bool isAnswered = stream->isAnswered;
    delete stream;
    if (!reply)
        return;
    m_streamIds.remove(reply);
    // The service did not process the request: a stream above the last one
    // its GOAWAY names, one still unsent when the GOAWAY came (nghttp2 closes
    // both as refused) or one it reset as refused. It may go out again, on
    // a new connection: a service that refuses streams is shedding this one.
    if (errorCode == NGHTTP2_REFUSED_STREAM && !isAnswered) {
        disconnect(reply, nullptr, this, nullptr);
        m_refused.insert(streamId, reply);
        stopTakingRequests();
    } else if (errorCode == NGHTTP2_NO_ERROR)
        reply->finish();
    else
        reply->finish(QNetworkReply::ProtocolFailure,
                      QStringLiteral("The service reset the request: %1")
                              .arg(QString::fromLatin1(nghttp2_http2_strerror(errorCode))));
    goAwayWhenIdle();
}

void PushServiceConnection::stopTakingRequests()
{
    if (m_isClosed)
        return;
    m_isClosed = true;
    emit closed(this);
}

// Rounds until nothing is left, rather than calls within calls: a service
// that sends many small TLS records gets a readyRead for each from inside
// QSslSocket::flush(), which would otherwise nest one level per record.
void PushServiceConnection::pump()
{
    if (!m_session || m_isGone) // only the TLS handshake's bytes come before
        return;
    if (m_isPumping) {
        m_isAnotherRoundDue = true;
        return;
    }
    m_isPumping = true;
    do {
        m_isAnotherRoundDue = false;
        if (m_socket->bytesAvailable() > 0) {
            const QByteArray data = m_socket->readAll();
            const ssize_t result = nghttp2_session_mem_recv(
                    m_session, reinterpret_cast<const uint8_t *>(data.constData()),
                    size_t(data.size()));
            if (result < 0) {
                failWithHttp2Error("HTTP/2 error from the service", int(result));
                break;
            }
        }
        if (m_isGone || m_socketFailure || !writeFrames())
            break;
        m_socket->flush();
    } while (!m_isGone && (m_isAnotherRoundDue || m_socket->bytesAvailable() > 0));
    m_isPumping = false;
    if (m_socketFailure)
        fail(m_socketFailure->error, m_socketFailure->errorText);
    else if (!m_isGone && !nghttp2_session_want_read(m_session)
             && !nghttp2_session_want_write(m_session))
        fail(QNetworkReply::RemoteHostClosedError,
             QStringLiteral("The service closed the connection."));
    reportRefused();
}

bool PushServiceConnection::writeFrames()
{
    while (unsentBytes() < MaxUnsentBytes) {
        const uint8_t *data = nullptr;
        const ssize_t size = nghttp2_session_mem_send(m_session, &data);
        if (size < 0) {
            failWithHttp2Error("HTTP/2 error", int(size));
            return false;
        }
        if (m_isGone)
            return false;
        if (size == 0)
            break;
        if (m_socket->write(reinterpret_cast<const char *>(data), size) != size) {
            fail(QNetworkReply::UnknownNetworkError, m_socket->errorString());
            return false;
        }
    }
    return true;
}

// After nghttp2 has returned, in stream order, which is the order sent:
// the receiver sends them again at once.
void PushServiceConnection::reportRefused()
{
    for (const QPointer<PushServiceReply> &reply : std::exchange(m_refused, {})) {
        if (reply)
            emit refused(reply);
    }
}

void PushServiceConnection::fail(QNetworkReply::NetworkError error, const QString &errorText)
{
    if (m_isGone)
        return;
    m_isGone = true;
    stopTakingRequests();
    QList<QPointer<PushServiceReply>> replies = std::exchange(m_waiting, {});
    for (Stream *stream : std::as_const(m_streams))
        replies << stream->reply;
    m_streamIds.clear();
    m_socket->abort();
    for (const QPointer<PushServiceReply> &reply : replies) {
        if (reply)
            reply->finish(error, errorText);
    }
    deleteLater();
}

void PushServiceConnection::failWithHttp2Error(const char *what, int errorCode)
{
    fail(QNetworkReply::ProtocolFailure, QStringLiteral("%1: %2").arg(
                                                 QLatin1String(what),
                                                 QString::fromLatin1(nghttp2_strerror(errorCode))));
}

// Plaintext counts as written once encrypted; what the service has not
// taken waits encrypted in the socket.
qint64 PushServiceConnection::unsentBytes() const
{
    return m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite();
}

// A connection that takes no more requests, or that is not up yet, is
// dropped once it carries none.
void PushServiceConnection::goAwayWhenIdle()
{
    if (m_streamIds.isEmpty() && m_waiting.isEmpty() && (m_isClosed || !m_session))
        fail(QNetworkReply::NoError, QString());
}

} // namespace push_notification_sender_impl

#include "moc_PushServiceConnection.cpp"
