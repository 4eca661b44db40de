#pragma once

#include "MailAddress.h"
#include "SmtpClientError.h"

#include <QObject>
#include <QString>

#include <functional>

class SmtpClient;
class SmtpClientConfig;

namespace persistent_data_entities {
class SmtpServerOptions;
}

namespace network_message_processor_impl {

// One plain-text mail from the server's sender address to one recipient,
// sent through the stored SMTP server by a client of its own: the one way
// the request handlers send mail.
//
// The client gets the whole of the options, the SMTPS choice and the
// administrator's permission of a plain connection included. The outcome
// comes exactly once, through the completion given to send():
//   Sent      the server accepted the mail;
//   Refused   the client refused the mail before writing anything (an
//             unacceptable address), reported from inside send();
//   Failed    the client reported the error;
//   GaveUp    no outcome within giveUpMillis (a server that is down is
//             retried by the client for ever, one that stalls for minutes).
// The error is the client's, for Failed. Then the delivery and its client go. Both are children of the owner and go
// with it earlier, without an outcome.
class MailDelivery : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { Sent, Refused, Failed, GaveUp };
    using Completion = std::function<void(Outcome outcome, const SmtpClientError &error)>;
    using ClientFactory = std::function<SmtpClient *(const SmtpClientConfig &config, QObject *parent)>;

    static constexpr qint64 giveUpMillis = 15000;

    struct Mail
    {
        QString senderDisplayName;
        MailAddress recipient;
        QString subject;
        QString body;
    };

    static void send(const persistent_data_entities::SmtpServerOptions &options, const Mail &mail,
                     QObject *owner, Completion completion);

    // How clients are made: SmtpClient::create without a backup file, unless
    // a test has put another factory in place. An empty factory puts the
    // real one back. Returns the factory in place before.
    static ClientFactory replaceClientFactory(ClientFactory factory);

private:
    MailDelivery(QObject *owner, Completion completion);

    void start(const persistent_data_entities::SmtpServerOptions &options, const Mail &mail);
    void finish(Outcome outcome, const SmtpClientError &error);

    Completion m_completion;
    bool m_isFinished = false;
};

} // namespace network_message_processor_impl
