#pragma once

#include "MailMessage.h"
#include "SmtpClientConfig.h"
#include "SmtpClientError.h"

#include <QObject>
#include <QString>

// Sends e-mail through one SMTP or SMTPS server, asynchronously on the
// owner's thread. The client starts connecting on the next turn of the event
// loop after create, keeps one session open and sends queued messages one
// after another over it. Every message that send accepts is reported exactly
// once by mailMessageSendingFinished, in the order sent, with its tag; never
// from inside send.
//
// Outcomes: the server accepts (NoError); the server refuses that message
// (SmtpServerError, the next message follows on the same session); a lasting
// failure of connection or session (ConnectionError for TLS, AuthError,
// SmtpServerError for an unexpected set-up reply, InconsistentStateError for
// other socket errors) reports every waiting message and leaves the client
// idle for good. A refused or dropped connection is retried every 5 s without
// limit and reports nothing; a server that does not answer a command within
// 5 minutes is dropped the same way. Callers keep their own give-up time.
class SmtpClient : public QObject
{
    Q_OBJECT

public:
    // A new client owned by parent. A non-empty backupName names the file
    // backupName + ".mail.backup": messages an earlier client of that name
    // left unsent are restored from it (and sent first, reported with an
    // empty tag), and the messages still queued when this client is
    // destroyed are written to it. An empty backupName keeps nothing.
    static SmtpClient *create(const SmtpClientConfig &config, const QString &backupName,
                              QObject *parent);

    virtual const SmtpClientConfig &config() const = 0;
    virtual const QString &backupName() const = 0;

    // Queues message and returns true. Returns false, logs a line and never
    // reports the message when: the message is null; the config is null; the
    // message has no recipient; or an address of the sender or a recipient
    // is not acceptable (MailAddress::isAcceptableAddress). Nothing is written
    // to the server for a refused message.
    virtual bool send(const MailMessage &message, const QString &mailTag) = 0;

signals:
    void mailMessageSendingFinished(QString mailTag, SmtpClientError error);

protected:
    explicit SmtpClient(QObject *parent) : QObject(parent) {}
};
