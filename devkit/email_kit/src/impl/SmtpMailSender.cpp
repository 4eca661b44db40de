/*
 * Drives the mail transaction from two constant tables. CommandStep maps a sending state to the
 * member that builds its bytes and to the state that then awaits the reply. ReplyStep maps a
 * waiting state to its accepted code, to the member that chooses the next state, and to the
 * failure path. setState writes through the socket whenever it enters a sending state and moves
 * straight on to the waiting state, while onNewSmtpLine looks the waiting state up once a reply's
 * last line arrives. m_recipientIndex is shared by rcptToCommand and afterRcptTo to step through
 * the recipients.
 */
#include "SmtpMailSender.h"

#include "MailTextComposer.h"
#include "SmtpSocket.h"
#include "SmtpStepTable.h"

#include <QDebug>

#include <array>

namespace email_kit_impl {

// A step that writes, and the state that awaits its reply.
struct SmtpMailSender::CommandStep
{
    State state;
    QByteArray (SmtpMailSender::*command)();
    State awaitingState;

    static const CommandStep *find(State state)
    {
        static constexpr std::array<CommandStep, 5> kSteps = {{
            {SendingMailFrom, &SmtpMailSender::mailFromCommand, WaitingForMailFromReply},
            {SendingRcptTo, &SmtpMailSender::rcptToCommand, WaitingForRcptToReply},
            {SendingData, &SmtpMailSender::dataCommand, WaitingForDataReply},
            {SendingContent, &SmtpMailSender::contentText, WaitingForContentReply},
            {SendingRset, &SmtpMailSender::rsetCommand, WaitingForRsetReply},
        }};
        return stepOf(kSteps, state);
    }
};

// The reply awaited in a state: only expectedCode goes on; any other code is
// logged and leads to failureState.
struct SmtpMailSender::ReplyStep
{
    State state;
    int expectedCode;
    State (SmtpMailSender::*next)() const;
    const char *failureLog;
    State failureState;

    static const ReplyStep *find(State state)
    {
        static constexpr std::array<ReplyStep, 5> kSteps = {{
            {WaitingForMailFromReply, 250, &SmtpMailSender::nextAfter<SendingRcptTo>,
             "SMTP Server MAIL FROM command failed, code: ", Failed},
            {WaitingForRcptToReply, 250, &SmtpMailSender::afterRcptTo,
             "SMTP Server RECEIPT TO command failed, code: ", SendingRset},
            {WaitingForDataReply, 354, &SmtpMailSender::nextAfter<SendingContent>,
             "SMTP Server DATA command failed, code: ", SendingRset},
            {WaitingForContentReply, 250, &SmtpMailSender::nextAfter<Sent>,
             "SMTP Server CONTENT sending failed, code: ", Failed},
            {WaitingForRsetReply, 250, &SmtpMailSender::nextAfter<Failed>,
             "SMTP Server RSET command failed, code: ", Failed},
        }};
        return stepOf(kSteps, state);
    }
};

SmtpMailSender::SmtpMailSender(SmtpSocket *socket, const QueuedMail &mail, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_mail(mail)
{
    connect(socket, &SmtpSocket::newSmtpLine, this, &SmtpMailSender::onNewSmtpLine);
    // MAIL FROM is written before the constructor returns; the stateChanged emitted here cannot
    // reach slots connected afterwards.
    setState(SendingMailFrom);
}

void SmtpMailSender::setState(State newState)
{
    if (newState == m_state)
        return;
    m_state = newState;
    if (const CommandStep *step = CommandStep::find(newState)) {
        m_socket->write((this->*step->command)());
        // The recursive call stores the waiting state, which has neither command nor end, so it
        // emits nothing; stateChanged then fires once with, say, WaitingForRcptToReply current,
        // never SendingRcptTo.
        setState(step->awaitingState);
        emit stateChanged();
    } else if (newState == Sent || newState == Failed) {
        emit stateChanged();
    }
}

void SmtpMailSender::onNewSmtpLine(const SmtpLine &line)
{
    // Continuation lines of a multi-line reply are ignored; only the code of the last line
    // decides.
    if (!line.isLast())
        return;
    const ReplyStep *step = ReplyStep::find(m_state);
    // Lines arriving in a state that awaits no reply, such as Sent or Failed, are dropped.
    if (!step)
        return;
    if (line.code() == step->expectedCode) {
        setState((this->*step->next)());
        return;
    }
    qInfo().noquote() << step->failureLog + QString::number(line.code());
    setState(step->failureState);
}

QByteArray SmtpMailSender::mailFromCommand()
{
    return "MAIL FROM: <" + m_mail.mailMessage().sender().address().toLatin1() + ">\r\n";
}

QByteArray SmtpMailSender::rcptToCommand()
{
    const MailAddress &recipient = m_mail.mailMessage().recipients().at(m_recipientIndex);
    ++m_recipientIndex;
    return "RCPT TO: <" + recipient.address().toLatin1() + ">\r\n";
}

QByteArray SmtpMailSender::dataCommand()
{
    return "DATA\r\n";
}

QByteArray SmtpMailSender::contentText()
{
    // Each call makes a new boundary and takes the current date.
    return MailTextComposer::compose(m_mail.mailMessage(), MailTextComposer::newBoundary(),
                                     MailTextComposer::currentDate());
}

QByteArray SmtpMailSender::rsetCommand()
{
    return "RSET\r\n";
}

SmtpMailSender::State SmtpMailSender::afterRcptTo() const
{
    // The index was already advanced when RCPT TO was built. With two recipients, the first RCPT
    // leaves it at 1, so 1 < 2 sends the second. That one leaves it at 2, which moves on to DATA.
    return m_recipientIndex < m_mail.mailMessage().recipients().size() ? SendingRcptTo
                                                                       : SendingData;
}

} // namespace email_kit_impl

#include "moc_SmtpMailSender.cpp"
