/*
 * Runs connection set-up as a state machine driven by two constant tables. CommandStep says which
 * command each sending state writes and which state then waits. ReplyStep says which code each
 * waiting state needs and which member picks the next state from the reply. setState writes a
 * command on entering a sending state and moves straight on to its waiting state. onNewSmtpLine
 * collects EHLO keywords into m_extensions and, on the last line of a reply, consults ReplyStep.
 * The members reached through ReplyStep choose between STARTTLS, AUTH PLAIN and AUTH LOGIN from
 * m_extensions and the config, and two flags track the AUTH LOGIN exchange.
 */
#include "SmtpSessionEstablisher.h"

#include "SmtpSocket.h"
#include "SmtpStepTable.h"

#include <QDebug>
#include <QRegularExpression>

#include <array>

namespace email_kit_impl {

namespace {

QByteArray ehloCommand(const SmtpClientConfig &config)
{
    return "EHLO " + config.host().toUtf8() + "\r\n";
}

QByteArray startTlsCommand(const SmtpClientConfig &)
{
    return "STARTTLS\r\n";
}

// RFC 4616: an empty authorisation identity, then user name and password.
QByteArray authPlainCommand(const SmtpClientConfig &config)
{
    // Built as NUL, user name, NUL, password, then Base64 as one argument; user "u" with password
    // "p" gives the bytes \0u\0p before encoding.
    const QByteArray credentials = '\0' + config.userName().toUtf8() + '\0'
                                   + config.password().toUtf8();
    return "AUTH PLAIN " + credentials.toBase64() + "\r\n";
}

QByteArray authLoginCommand(const SmtpClientConfig &)
{
    return "AUTH LOGIN\r\n";
}

QByteArray userNameCredential(const SmtpClientConfig &config)
{
    // AUTH LOGIN sends each credential as a bare Base64 line with no command word.
    return config.userName().toUtf8().toBase64() + "\r\n";
}

QByteArray passwordCredential(const SmtpClientConfig &config)
{
    return config.password().toUtf8().toBase64() + "\r\n";
}

void logAt(QtMsgType level, const QString &text)
{
    if (level == QtInfoMsg)
        qInfo().noquote() << text;
    else
        qWarning().noquote() << text;
}

QString decodedChallenge(const QString &firstWord)
{
    const auto decoded = QByteArray::fromBase64Encoding(firstWord.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // A word that is not valid Base64 gives an empty string, which matches neither credential and
    // so ends in ServerError.
    return decoded ? QString::fromUtf8(*decoded) : QString();
}

} // namespace

// A command the set-up writes, and the state that awaits its reply.
struct SmtpSessionEstablisher::CommandStep
{
    State state;
    const char *logLine;
    QByteArray (*command)(const SmtpClientConfig &config);
    State awaitingState;

    static const CommandStep *find(State state)
    {
        static constexpr std::array<CommandStep, 6> kSteps = {{
            {SendingEhlo, "Sending EHLO message...", &ehloCommand, WaitingForEhloReply},
            {SendingStartTls, "Sending STARTTLS command...", &startTlsCommand,
             WaitingForStartTlsReply},
            {SendingAuthPlain, "Starting AUTH PLAIN...", &authPlainCommand, WaitingForAuthReply},
            {SendingAuthLogin, "Starting AUTH LOGIN...", &authLoginCommand,
             WaitingForAuthLoginChallenge},
            {SendingAuthLoginUserName, "Sending AUTH LOGIN USERNAME credential",
             &userNameCredential, WaitingForAuthLoginChallenge},
            {SendingAuthLoginPassword, "Sending AUTH LOGIN PASSWORD credential",
             &passwordCredential, WaitingForAuthLoginChallenge},
        }};
        return stepOf(kSteps, state);
    }
};

// What a reply is awaited in a state: its code leads on through onExpected;
// any other code is logged and ends the set-up.
struct SmtpSessionEstablisher::ReplyStep
{
    State state;
    int expectedCode;
    State (SmtpSessionEstablisher::*onExpected)(const SmtpLine &line);
    const char *failureLog;
    QtMsgType failureLevel;
    State failureState;

    static const ReplyStep *find(State state)
    {
        static constexpr std::array<ReplyStep, 5> kSteps = {{
            {WaitingForGreeting, 220, &SmtpSessionEstablisher::afterGreeting,
             "SMTP Server opening message failure, code: ", QtInfoMsg, ServerError},
            {WaitingForEhloReply, 250, &SmtpSessionEstablisher::afterEhlo,
             "SMTP EHLO failed, code: ", QtWarningMsg, ServerError},
            {WaitingForStartTlsReply, 220, &SmtpSessionEstablisher::afterStartTls,
             "SMTP STARTTLS procedure failed, code: ", QtWarningMsg, ServerError},
            {WaitingForAuthLoginChallenge, 334, &SmtpSessionEstablisher::afterAuthLoginChallenge,
             "SMTP AUTH LOGIN procedure failed, code: ", QtWarningMsg, ServerError},
            {WaitingForAuthReply, 235, &SmtpSessionEstablisher::afterAuth,
             "SMTP AUTH procedure failed, code: ", QtWarningMsg, AuthFailed},
        }};
        return stepOf(kSteps, state);
    }
};

namespace {

using Establisher = SmtpSessionEstablisher;

bool isEndState(Establisher::State state)
{
    return state == Establisher::SessionReady || state == Establisher::AuthFailed
           || state == Establisher::EncryptionUnavailable || state == Establisher::ServerError;
}

} // namespace

SmtpSessionEstablisher::SmtpSessionEstablisher(SmtpSocket *socket)
    : QObject(socket)
    , m_socket(socket)
{
    connect(socket, &SmtpSocket::newSmtpLine, this, &SmtpSessionEstablisher::onNewSmtpLine);
    // Any protocol other than plain Smtp is handled as SMTPS: TLS starts before the greeting,
    // which then arrives encrypted.
    const bool isSmtps = socket->config().protocol() != SmtpClientConfig::Smtp;
    qInfo().noquote() << QStringLiteral("Starting %1 session...")
                             .arg(isSmtps ? QStringLiteral("SMTPS") : QStringLiteral("SMTP"));
    if (isSmtps) {
        qInfo() << "Starting client encryption...";
        // This works because the socket creates this object while entering Connected, the only
        // state in which it starts encryption.
        socket->startClientEncryption();
    }
}

void SmtpSessionEstablisher::setState(State newState)
{
    if (newState == m_state)
        return;
    m_state = newState;
    if (const CommandStep *step = CommandStep::find(newState)) {
        writeCommand(*step);
        // The recursive call stores the waiting state silently; stateChanged then fires once, with
        // that waiting state current.
        setState(awaitingStateAfter(*step));
        emit stateChanged();
    } else if (isEndState(newState)) {
        emit stateChanged();
    }
}

void SmtpSessionEstablisher::writeCommand(const CommandStep &step)
{
    qInfo().noquote() << step.logLine;
    // The EHLO repeated after STARTTLS must not keep keywords the server announced in clear.
    if (step.state == SendingEhlo)
        m_extensions.clear();
    m_socket->writeSetUpCommand(step.command(m_socket->config()));
}

// AUTH LOGIN servers may ask for the two credentials in either order; the
// final reply is due once both went out.
SmtpSessionEstablisher::State SmtpSessionEstablisher::awaitingStateAfter(const CommandStep &step)
{
    if (step.state == SendingAuthLoginUserName)
        m_hasSentUserName = true;
    if (step.state == SendingAuthLoginPassword)
        m_hasSentPassword = true;
    // If the user name is asked for first, the flags are (true, false) after it is sent, so
    // another challenge is awaited. After the password both flags are set, and the 235 reply is
    // awaited instead.
    if (step.awaitingState == WaitingForAuthLoginChallenge && m_hasSentUserName
        && m_hasSentPassword) {
        return WaitingForAuthReply;
    }
    return step.awaitingState;
}

void SmtpSessionEstablisher::onNewSmtpLine(const SmtpLine &line)
{
    // Every line of the EHLO reply is stored, continuation or last, including the first line,
    // whose first word is whatever follows the code there.
    if (m_state == WaitingForEhloReply)
        storeExtension(line);
    if (!line.isLast())
        return;
    const ReplyStep *step = ReplyStep::find(m_state);
    if (!step)
        return;
    if (line.code() == step->expectedCode) {
        setState((this->*step->onExpected)(line));
        return;
    }
    logAt(step->failureLevel, QString::fromLatin1(step->failureLog) + QString::number(line.code()));
    setState(step->failureState);
}

void SmtpSessionEstablisher::storeExtension(const SmtpLine &line)
{
    // Once 64 keywords are held, only keys already present are updated: a new "SIZE" line is
    // dropped, but a repeated "AUTH" line replaces the old parameters.
    if (m_extensions.size() < kMaxExtensions || m_extensions.contains(line.firstWord()))
        m_extensions.insert(line.firstWord(), line.rest());
}

SmtpSessionEstablisher::State SmtpSessionEstablisher::afterGreeting(const SmtpLine &)
{
    return SendingEhlo;
}

SmtpSessionEstablisher::State SmtpSessionEstablisher::afterEhlo(const SmtpLine &)
{
    qInfo() << "SMTP EHLO success. Available extensions:" << m_extensions;
    const SmtpClientConfig &config = m_socket->config();
    // SMTPS, and a session already upgraded by STARTTLS, go straight to authentication, so the
    // second EHLO does not ask for TLS again.
    if (config.protocol() != SmtpClientConfig::Smtp || m_socket->isEncrypted())
        return authenticationStep();
    // Where encryption is on offer it is taken, so credentials never go in
    // clear to a server that could have had them encrypted.
    if (m_extensions.contains(QStringLiteral("STARTTLS")))
        return SendingStartTls;
    if (config.isUnencryptedConnectionAllowed())
        return authenticationStep();
    qWarning() << "SMTP Server doesn't support STARTTLS, but Client (config) requires encrypted "
                  "connection";
    return EncryptionUnavailable;
}

SmtpSessionEstablisher::State SmtpSessionEstablisher::authenticationStep() const
{
    const auto auth = m_extensions.constFind(QStringLiteral("AUTH"));
    // With no AUTH keyword but a user name set, mechanisms stays empty and AUTH LOGIN is tried; an
    // announced AUTH is used even with an empty user name.
    if (auth == m_extensions.cend() && m_socket->config().userName().isEmpty()) {
        qInfo() << "SMTP session ready without authentication..";
        return SessionReady;
    }
    const QStringList mechanisms = auth == m_extensions.cend()
                                       ? QStringList()
                                       : auth->split(u' ', Qt::SkipEmptyParts);
    // Only the exact word PLAIN in the space-separated list picks AUTH PLAIN: "LOGIN PLAIN" does,
    // while "LOGIN" alone falls back to AUTH LOGIN.
    return mechanisms.contains(QStringLiteral("PLAIN")) ? SendingAuthPlain : SendingAuthLogin;
}

SmtpSessionEstablisher::State SmtpSessionEstablisher::afterStartTls(const SmtpLine &)
{
    qInfo() << "Starting client encryption...";
    // The greeting of RFC 3207 is not repeated: EHLO goes out again as soon
    // as the handshake is done.
    connect(m_socket, &SmtpSocket::encrypted, this,
            [this] { setState(SendingEhlo); }, Qt::SingleShotConnection);
    m_socket->startClientEncryption();
    // WaitingForGreeting holds the state during the handshake; the encrypted connection above, not
    // a reply, moves it on to SendingEhlo, and Qt::SingleShotConnection removes that connection
    // after its first call.
    return WaitingForGreeting;
}

SmtpSessionEstablisher::State SmtpSessionEstablisher::afterAuthLoginChallenge(
    const SmtpLine &line)
{
    const QString challenge = decodedChallenge(line.firstWord());
    // Servers word it "Username:", "User Name" and the like.
    const QString letters = QString(challenge).remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
    if (letters.startsWith(QStringLiteral("USERNAME"), Qt::CaseInsensitive))
        return SendingAuthLoginUserName;
    if (letters.startsWith(QStringLiteral("PASSWORD"), Qt::CaseInsensitive))
        return SendingAuthLoginPassword;
    qWarning().noquote()
        << "SMTP AUTH LOGIN procedure failed, server requested unknown credential: " + challenge;
    return ServerError;
}

SmtpSessionEstablisher::State SmtpSessionEstablisher::afterAuth(const SmtpLine &)
{
    qInfo() << "SMTP session ready..";
    return SessionReady;
}

} // namespace email_kit_impl

#include "moc_SmtpSessionEstablisher.cpp"
