/*
 * Each MailDelivery object sends one mail. send() makes it a child of the owner, and start() arms
 * a give-up timer, builds a client from the stored options and hands it the message. Whichever
 * outcome comes first goes through finish(), which reports once and queues the object's deletion.
 */
#include "impl/handlers/MailDelivery.h"

#include "MailMessage.h"
#include "SmtpClient.h"
#include "SmtpClientConfig.h"

#include "prime/GreenTimer.h"
#include "server_properties/SmtpServerOptions.h"

#include <utility>

namespace network_message_processor_impl {

namespace {

MailDelivery::ClientFactory &clientFactory()
{
    // Empty until a test replaces it. An empty function tests false, so createClient then makes
    // the real client.
    static MailDelivery::ClientFactory factory;
    return factory;
}

SmtpClient *createClient(const SmtpClientConfig &config, QObject *parent)
{
    if (clientFactory())
        return clientFactory()(config, parent);
    return SmtpClient::create(config, QString(), parent);
}

SmtpClientConfig configOf(const persistent_data_entities::SmtpServerOptions &options)
{
    return SmtpClientConfig(options.useSmtpsProtocol() ? SmtpClientConfig::Smtps : SmtpClientConfig::Smtp,
                            options.smtpServerHost(), options.smtpServerPort(), options.userName(),
                            options.password(), options.isUnencryptedSmtpConnectionAllowed());
}

} // namespace

MailDelivery::MailDelivery(QObject *owner, Completion completion)
    : QObject(owner)
    , m_completion(std::move(completion))
{
}

void MailDelivery::send(const persistent_data_entities::SmtpServerOptions &options, const Mail &mail,
                        QObject *owner, Completion completion)
{
    (new MailDelivery(owner, std::move(completion)))->start(options, mail);
}

MailDelivery::ClientFactory MailDelivery::replaceClientFactory(ClientFactory factory)
{
    // std::exchange puts the new factory in place and returns the old one, so the caller can
    // restore it.
    return std::exchange(clientFactory(), std::move(factory));
}

void MailDelivery::start(const persistent_data_entities::SmtpServerOptions &options, const Mail &mail)
{
    // The timer is a child of the delivery, so it is deleted with it and cannot fire afterwards.
    auto *giveUp = new GreenTimer(this);
    giveUp->setSingleShot(true);
    connect(giveUp, &GreenTimer::timeout, this,
            [this] { finish(Outcome::GaveUp, SmtpClientError::NoError); });
    giveUp->startWithInterval(giveUpMillis);

    SmtpClient *client = createClient(configOf(options), this);
    connect(client, &SmtpClient::mailMessageSendingFinished, this,
            [this](const QString &, const SmtpClientError &error) {
                finish(error == SmtpClientError::NoError ? Outcome::Sent : Outcome::Failed, error);
            });
    const MailMessage message(MailAddress(options.senderEmail(), mail.senderDisplayName),
                              {mail.recipient}, mail.subject, mail.body, MailMessage::PlainText);
    // A synchronous refusal reports its outcome before send() returns to its caller.
    if (!client->send(message, QString()))
        finish(Outcome::Refused, SmtpClientError::NoError);
}

void MailDelivery::finish(Outcome outcome, const SmtpClientError &error)
{
    // Guards against a second outcome, such as the timer firing after the client has already
    // reported.
    if (m_isFinished)
        return;
    m_isFinished = true;
    // Deletion is queued before the completion runs, so the object stays valid during the
    // completion and is removed later by the event loop.
    deleteLater();
    m_completion(outcome, error);
}

} // namespace network_message_processor_impl

#include "moc_MailDelivery.cpp"
