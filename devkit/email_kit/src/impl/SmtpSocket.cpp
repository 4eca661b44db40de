/*
 * Owns one SMTP connection at a time and moves it through Connecting, Connected, Ready and
 * Disconnected in setState, where each entered state does its work. Connecting opens a QSslSocket
 * with a line reader on it, Connected creates a SmtpSessionEstablisher, Ready drops it, and
 * Disconnected tears the connection down. Reply lines flow from the reader through onLine to
 * newSmtpLine, which the establisher and then the mail sender listen to. Each write arms
 * m_replyTimer, and a reply's last line stops it. m_lastError, set before Disconnected is entered,
 * decides whether QUIT is sent and whether m_reconnectTimer, whose timeout calls reconnect, is
 * started.
 */
#include "SmtpSocket.h"

#include "SmtpLineReader.h"
#include "SmtpSessionEstablisher.h"

#include "prime/GreenTimer.h"

#include <QDebug>
#include <QSslSocket>

namespace email_kit_impl {

namespace {

QString sslErrorsText(const QList<QSslError> &errors)
{
    QStringList texts;
    for (const QSslError &error : errors)
        texts.append(error.errorString());
    // Joins the handshake errors as "{a, b}" for a single log line.
    return QStringLiteral("{") + texts.join(QStringLiteral(", ")) + QStringLiteral("}");
}

} // namespace

SmtpSocket::SmtpSocket(const SmtpClientConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_reconnectTimer(new GreenTimer(this))
    , m_replyTimer(new GreenTimer(this))
{
    m_reconnectTimer->setSingleShot(true);
    m_replyTimer->setSingleShot(true);
    connect(m_reconnectTimer, &GreenTimer::timeout, this, &SmtpSocket::reconnect);
    connect(m_replyTimer, &GreenTimer::timeout, this, &SmtpSocket::onReplyTimeout);
    // Queued, so the first connection attempt and its stateChanged happen from the event loop,
    // after the constructor has returned and signals can be connected.
    QMetaObject::invokeMethod(this, &SmtpSocket::reconnect, Qt::QueuedConnection);
}

SmtpSocket::~SmtpSocket()
{
    // Closing through setState sends QUIT from Ready and releases the QSslSocket; the reconnect
    // timer is stopped afterwards because closeConnection may have just started it.
    setState(Disconnected);
    m_reconnectTimer->stop();
}

void SmtpSocket::write(const QByteArray &bytes)
{
    // Mail commands go out only while Ready, and set-up commands below only while Connected, so
    // neither can be written in the other's phase.
    if (m_state == Ready)
        writeAwaitingReply(bytes);
}

void SmtpSocket::writeSetUpCommand(const QByteArray &bytes)
{
    if (m_state == Connected)
        writeAwaitingReply(bytes);
}

void SmtpSocket::startClientEncryption()
{
    if (m_state != Connected)
        return;
    // Leftovers are dropped before the handshake, and the reply timer also bounds the handshake
    // itself.
    discardPlainLeftovers();
    m_replyTimer->startWithInterval(kReplyTimeoutMillis);
    m_tlsSocket->startClientEncryption();
}

// Whatever came in clear after the last reply was not said over TLS, yet
// would be read as if it were once the handshake is done: a man in the
// middle could answer for the server (RFC 3207 section 4.2). Read now, before
// the handshake takes the connection, it is dropped for good.
void SmtpSocket::discardPlainLeftovers()
{
    const qint64 discarded = m_tlsSocket->readAll().size();
    if (discarded > 0) {
        qWarning().noquote() << QStringLiteral("Discarded %1 bytes the SMTP server sent in clear "
                                               "before TLS: %2")
                                    .arg(discarded)
                                    .arg(hostAndPort());
    }
}

bool SmtpSocket::isEncrypted() const
{
    return m_tlsSocket && m_tlsSocket->isEncrypted();
}

void SmtpSocket::reconnect()
{
    setState(Connecting);
}

void SmtpSocket::setState(State newState)
{
    if (newState == m_state)
        return;
    const State previousState = m_state;
    m_state = newState;
    switch (newState) {
    case Connecting:
        openConnection();
        break;
    case Connected:
        startSession();
        break;
    case Ready:
        dropEstablisher();
        break;
    case Disconnected:
        closeConnection(previousState);
        break;
    }
    // Emitted after the side effects, so listeners see a Connected socket whose establisher
    // already exists, or a Disconnected one whose QSslSocket is gone.
    emit stateChanged();
}

void SmtpSocket::openConnection()
{
    qInfo().noquote() << "Connecting to: " + hostAndPort();
    // Cleared so that only errors of this attempt count when deciding on QUIT and retry.
    m_lastError = SmtpSocketError();
    m_tlsSocket = new QSslSocket(this);
    m_tlsSocket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    connect(m_tlsSocket, &QSslSocket::stateChanged, this, &SmtpSocket::onSocketStateChanged);
    connect(m_tlsSocket, &QSslSocket::errorOccurred, this, &SmtpSocket::onSocketErrorOccured);
    connect(m_tlsSocket, &QSslSocket::sslErrors, this, &SmtpSocket::onSocketSslErrorsOccured);
    connect(m_tlsSocket, &QSslSocket::encrypted, this, &SmtpSocket::encrypted);
    // The reader is a child of the QSslSocket and is deleted with it.
    m_lineReader = new SmtpLineReader(m_tlsSocket, m_tlsSocket);
    connect(m_lineReader, &SmtpLineReader::ready, this, &SmtpSocket::onLine);
    connect(m_lineReader, &SmtpLineReader::lineTooLong, this, &SmtpSocket::onLineTooLong);
    // The connection attempt itself is bounded like a reply.
    m_replyTimer->startWithInterval(kReplyTimeoutMillis);
    m_tlsSocket->connectToHost(m_config.host(), m_config.port());
}

void SmtpSocket::startSession()
{
    qInfo().noquote() << "Connected to: " + hostAndPort();
    // The greeting is the first reply awaited.
    m_replyTimer->startWithInterval(kReplyTimeoutMillis);
    m_establisher = new SmtpSessionEstablisher(this);
    connect(m_establisher, &SmtpSessionEstablisher::stateChanged, this,
            &SmtpSocket::onSmtpSessionEstablisherStateChanged);
}

void SmtpSocket::closeConnection(State previousState)
{
    qInfo().noquote() << "Connection closed: " + hostAndPort();
    m_replyTimer->stop();
    dropEstablisher();
    if (m_tlsSocket) {
        // QUIT goes out only after a session that reached Ready and ended without error; flush
        // pushes it out before disconnectFromHost.
        if (m_lastError.isNull() && previousState == Ready) {
            m_tlsSocket->write("QUIT\r\n");
            if (m_tlsSocket->bytesToWrite() > 0)
                m_tlsSocket->flush();
        }
        // Lines still buffered in the reader belong to the closed session.
        m_lineReader->disconnect();
        // Cutting every connection of the socket keeps the UnconnectedState it reports while
        // disconnecting from calling setState again.
        m_tlsSocket->disconnect();
        m_tlsSocket->disconnectFromHost();
        // deleteLater is used because this often runs inside one of the socket's own signals.
        m_tlsSocket->deleteLater();
        m_tlsSocket = nullptr;
        m_lineReader = nullptr;
    }
    if (m_lastError.isRetryKind())
        m_reconnectTimer->startWithInterval(kReconnectDelayMillis);
}

void SmtpSocket::closeWithError(SmtpSocketError::Kind kind)
{
    // The error is set before the state change, so closeConnection skips QUIT and decides on a
    // retry from it.
    m_lastError = SmtpSocketError(kind);
    setState(Disconnected);
}

void SmtpSocket::writeAwaitingReply(const QByteArray &bytes)
{
    // Each command restarts the reply timeout, replacing any earlier deadline.
    m_replyTimer->startWithInterval(kReplyTimeoutMillis);
    m_tlsSocket->write(bytes);
}

void SmtpSocket::dropEstablisher()
{
    if (!m_establisher)
        return;
    // It may be in the middle of emitting stateChanged.
    disconnect(this, nullptr, m_establisher, nullptr);
    // Both directions are cut: no more lines reach it and no late stateChanged reaches this
    // object, while deleteLater lets it finish its emit.
    m_establisher->disconnect(this);
    m_establisher->deleteLater();
    m_establisher = nullptr;
}

QString SmtpSocket::hostAndPort() const
{
    return m_config.host() + QLatin1Char(':') + QString::number(m_config.port());
}

void SmtpSocket::onSocketStateChanged(QAbstractSocket::SocketState socketState)
{
    if (socketState == QAbstractSocket::UnconnectedState) {
        // Reached when the peer or the network closes the connection; the socket's error, if any,
        // becomes the close reason.
        m_lastError = SmtpSocketError::fromSocketError(m_tlsSocket->error());
        if (!m_lastError.isNull())
            qWarning() << "Socket Error:" << m_tlsSocket->error();
        setState(Disconnected);
    } else if (socketState == QAbstractSocket::ConnectedState) {
        setState(Connected);
    }
}

void SmtpSocket::onSmtpSessionEstablisherStateChanged()
{
    // Only end states act; the stateChanged sent after each written command falls through here.
    switch (m_establisher->state()) {
    case SmtpSessionEstablisher::SessionReady:
        setState(Ready);
        break;
    case SmtpSessionEstablisher::AuthFailed:
        closeWithError(SmtpSocketError::AuthenticationFailed);
        break;
    case SmtpSessionEstablisher::EncryptionUnavailable:
        closeWithError(SmtpSocketError::EncryptionFailed);
        break;
    case SmtpSessionEstablisher::ServerError:
        closeWithError(SmtpSocketError::ServerRefused);
        break;
    default:
        break;
    }
}

void SmtpSocket::onSocketErrorOccured(QAbstractSocket::SocketError socketError)
{
    qWarning() << "Socket Error:" << socketError;
    m_lastError = SmtpSocketError::fromSocketError(socketError);
    setState(Disconnected);
}

void SmtpSocket::onSocketSslErrorsOccured(const QList<QSslError> &errors)
{
    qWarning().noquote() << "SSL Handshake failed: " + sslErrorsText(errors);
}

void SmtpSocket::onLine(const SmtpLine &line)
{
    // A reply is complete with its last line; a long multi-line reply gets
    // no more time than a short one.
    if (line.isLast())
        m_replyTimer->stop();
    emit newSmtpLine(line);
}

void SmtpSocket::onLineTooLong()
{
    qWarning().noquote() << QStringLiteral("SMTP reply line over %1 bytes, closing: %2")
                                .arg(SmtpLineReader::kMaxLineLength)
                                .arg(hostAndPort());
    closeWithError(SmtpSocketError::ServerRefused);
}

void SmtpSocket::onReplyTimeout()
{
    qWarning().noquote() << QStringLiteral("No reply from SMTP server within %1 s, closing: %2")
                                .arg(kReplyTimeoutMillis / 1000)
                                .arg(hostAndPort());
    closeWithError(SmtpSocketError::ConnectionFailed);
}

} // namespace email_kit_impl

#include "moc_SmtpSocket.cpp"
