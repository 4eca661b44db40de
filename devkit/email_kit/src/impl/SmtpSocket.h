#pragma once

#include "SmtpClientConfig.h"
#include "SmtpLine.h"
#include "SmtpSocketError.h"

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QSslError>

class GreenTimer;
class QSslSocket;

namespace email_kit_impl {

class SmtpLineReader;
class SmtpSessionEstablisher;

// The connection of one client to its mail server: connects, lets a
// SmtpSessionEstablisher set the session up, then is Ready for mail transfer
// until the server, an error or destruction closes it. After a failure of
// the retry kind it connects again 5 s later; after any other failure it
// stays Disconnected. A ready session is closed with QUIT.
//
// Every command written through it waits for its reply at most
// kReplyTimeoutMillis (also the connection and the TLS handshake); then the
// connection is dropped as a retry-kind failure.
class SmtpSocket : public QObject
{
    Q_OBJECT

public:
    enum State { Disconnected = 0, Connecting = 1, Connected = 2, Ready = 3 };
    Q_ENUM(State)

    static constexpr qint64 kReconnectDelayMillis = 5000;
    // RFC 5321 section 4.5.3.2 asks clients to wait minutes, not seconds.
    static constexpr qint64 kReplyTimeoutMillis = 5 * 60 * 1000;

    // Starts connecting on the next turn of the event loop.
    SmtpSocket(const SmtpClientConfig &config, QObject *parent);
    ~SmtpSocket() override;

    const SmtpClientConfig &config() const { return m_config; }
    State state() const { return m_state; }
    const SmtpSocketError &lastError() const { return m_lastError; }

    // Mail transfer: writes only while Ready; anything else is dropped.
    void write(const QByteArray &bytes);
    // Session set-up: writes only while Connected.
    void writeSetUpCommand(const QByteArray &bytes);
    // Session set-up: starts TLS on the connection; encrypted follows. What
    // the server sent in clear and was not yet read is dropped first.
    void startClientEncryption();
    bool isEncrypted() const;

signals:
    void stateChanged();
    void newSmtpLine(email_kit_impl::SmtpLine line);
    void encrypted();

private slots:
    void reconnect();
    void onSocketStateChanged(QAbstractSocket::SocketState socketState);
    void onSmtpSessionEstablisherStateChanged();
    void onSocketErrorOccured(QAbstractSocket::SocketError socketError);
    void onSocketSslErrorsOccured(const QList<QSslError> &errors);
    void onLine(const email_kit_impl::SmtpLine &line);
    void onLineTooLong();
    void onReplyTimeout();

private:
    void setState(State newState);
    void openConnection();
    void discardPlainLeftovers();
    void startSession();
    void closeConnection(State previousState);
    void closeWithError(SmtpSocketError::Kind kind);
    void writeAwaitingReply(const QByteArray &bytes);
    void dropEstablisher();
    QString hostAndPort() const;

    SmtpClientConfig m_config;
    State m_state = Disconnected;
    QSslSocket *m_tlsSocket = nullptr;
    SmtpLineReader *m_lineReader = nullptr;
    SmtpSessionEstablisher *m_establisher = nullptr;
    SmtpSocketError m_lastError;
    GreenTimer *m_reconnectTimer;
    GreenTimer *m_replyTimer;
};

} // namespace email_kit_impl
