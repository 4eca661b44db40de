#pragma once

#include "SmtpLine.h"

#include <QMap>
#include <QObject>
#include <QString>

namespace email_kit_impl {

class SmtpSocket;

// Turns a fresh connection into an authenticated session: greeting, EHLO,
// STARTTLS whenever the server offers it and TLS is not yet there (or TLS at
// once for SMTPS), then AUTH PLAIN when offered, else AUTH LOGIN. A plain
// session is accepted only where the config allows one and the server offers
// no STARTTLS. With an empty user
// name and no AUTH announced it skips authentication (a relay that needs
// none). Ends in SessionReady, AuthFailed, EncryptionUnavailable or
// ServerError; the socket drops it then.
class SmtpSessionEstablisher : public QObject
{
    Q_OBJECT

public:
    enum State {
        WaitingForGreeting = 0,
        SendingEhlo = 1,
        WaitingForEhloReply = 2,
        SendingStartTls = 3,
        WaitingForStartTlsReply = 4,
        SendingAuthPlain = 5,
        SendingAuthLogin = 6,
        WaitingForAuthLoginChallenge = 7,
        SendingAuthLoginUserName = 8,
        SendingAuthLoginPassword = 9,
        WaitingForAuthReply = 10,
        SessionReady = 11,
        AuthFailed = 12,
        EncryptionUnavailable = 13,
        ServerError = 14,
    };
    Q_ENUM(State)

    // A server announcing more EHLO keywords than this gets the rest
    // ignored: a peer must not grow our memory at will.
    static constexpr int kMaxExtensions = 64;

    // Child of socket, which must be Connected.
    explicit SmtpSessionEstablisher(SmtpSocket *socket);

    State state() const { return m_state; }
    // The keywords of the last EHLO reply with their parameters.
    const QMap<QString, QString> &extensions() const { return m_extensions; }

signals:
    // After each command written and on reaching an end state.
    void stateChanged();

private slots:
    void onNewSmtpLine(const email_kit_impl::SmtpLine &line);
    void setState(email_kit_impl::SmtpSessionEstablisher::State newState);

private:
    struct CommandStep;
    struct ReplyStep;
    friend struct CommandStep;
    friend struct ReplyStep;

    void writeCommand(const CommandStep &step);
    State awaitingStateAfter(const CommandStep &step);
    void storeExtension(const SmtpLine &line);
    State afterGreeting(const SmtpLine &line);
    State afterEhlo(const SmtpLine &line);
    State afterStartTls(const SmtpLine &line);
    State afterAuthLoginChallenge(const SmtpLine &line);
    State afterAuth(const SmtpLine &line);
    State authenticationStep() const;

    SmtpSocket *m_socket;
    State m_state = WaitingForGreeting;
    QMap<QString, QString> m_extensions;
    bool m_hasSentUserName = false;
    bool m_hasSentPassword = false;
};

} // namespace email_kit_impl
