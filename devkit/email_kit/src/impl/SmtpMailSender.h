#pragma once

#include "QueuedMail.h"
#include "SmtpLine.h"

#include <QObject>

namespace email_kit_impl {

class SmtpSocket;

// Carries one message over a Ready session: MAIL FROM, one RCPT TO per
// recipient, DATA, then the message text, each after the server accepted the
// step before. Ends Sent on 250 after the text, Failed on any other reply;
// a refused recipient fails the whole message. A transaction the server
// refused halfway (a recipient, DATA) is ended with RSET before Failed, so the
// next message's MAIL FROM is not a nested one. The message must have at
// least one recipient.
class SmtpMailSender : public QObject
{
    Q_OBJECT

public:
    enum State {
        Idle = 0,
        SendingMailFrom = 1,
        WaitingForMailFromReply = 2,
        SendingRcptTo = 3,
        WaitingForRcptToReply = 4,
        SendingData = 5,
        WaitingForDataReply = 6,
        SendingContent = 7,
        WaitingForContentReply = 8,
        Sent = 9,
        Failed = 10,
        SendingRset = 11,
        WaitingForRsetReply = 12,
    };
    Q_ENUM(State)

    // Writes MAIL FROM before returning. socket is not owned.
    SmtpMailSender(SmtpSocket *socket, const QueuedMail &mail, QObject *parent);

    State state() const { return m_state; }

signals:
    // After each command written, and on Sent and Failed.
    void stateChanged();

private slots:
    void onNewSmtpLine(const email_kit_impl::SmtpLine &line);
    void setState(email_kit_impl::SmtpMailSender::State newState);

private:
    struct CommandStep;
    struct ReplyStep;
    friend struct CommandStep;
    friend struct ReplyStep;

    QByteArray mailFromCommand();
    QByteArray rcptToCommand();
    QByteArray dataCommand();
    QByteArray contentText();
    QByteArray rsetCommand();
    State afterRcptTo() const;
    template<State Next>
    State nextAfter() const
    {
        return Next;
    }

    SmtpSocket *m_socket;
    State m_state = Idle;
    QueuedMail m_mail;
    int m_recipientIndex = 0;
};

} // namespace email_kit_impl
