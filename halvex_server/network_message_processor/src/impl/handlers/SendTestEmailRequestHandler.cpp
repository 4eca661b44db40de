/*
 * Sends a fixed test message through MailDelivery with the stored SMTP options. It answers once
 * delivery reports back, with an error text that is empty on success.
 */
#include "impl/handlers/SendTestEmailRequestHandler.h"

#include "impl/handlers/MailDelivery.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "messages/server_administration/SendTestEmailResponse.h"

#include "server_properties/SmtpServerOptions.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

namespace {

// Turns a delivery outcome into the response text: empty for Sent, a fixed text for Refused, and
// the SMTP error's description for Failed. GaveUp gets the description of a connection error.
QString errorTextOf(MailDelivery::Outcome outcome, const SmtpClientError &error)
{
    switch (outcome) {
    case MailDelivery::Outcome::Sent:
        return QString();
    case MailDelivery::Outcome::Refused:
        return QStringLiteral("SmtpClient::send failed");
    case MailDelivery::Outcome::Failed:
        return error.description();
    case MailDelivery::Outcome::GaveUp:
        break;
    }
    return SmtpClientError(SmtpClientError::ConnectionError).description();
}

} // namespace

void SendTestEmailRequestHandler::process()
{
    const persistent_data_entities::SmtpServerOptions options
            = engine()->serverPropertyEngine()->smtpServerOptions();
    const QString recipient = request().recipientEmailAddress();
    // The configured sender name is used even when blank, and the recipient address doubles as its
    // own display name.
    const MailDelivery::Mail mail{
            options.senderDisplayName(), MailAddress(recipient, recipient),
            QStringLiteral("Test Email from Halvex server"),
            QStringLiteral("If you receive this message, it means that SMTP for Halvex server "
                           "settings are correct.")};
    MailDelivery::send(options, mail, this,
                       [this](MailDelivery::Outcome outcome, const SmtpClientError &error) {
                           finalize(new SendTestEmailResponse(request().requestId(),
                                                              errorTextOf(outcome, error)));
                       });
}

} // namespace network_message_processor_impl
