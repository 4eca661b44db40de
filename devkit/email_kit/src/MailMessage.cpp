/*
 * Stores a message's parts as given, without checking any address; attachments are appended later,
 * in order.
 */
#include "MailMessage.h"

MailMessage::MailMessage(const MailAddress &sender, const QList<MailAddress> &recipients,
                         const QString &subject, const QString &body, int bodyType)
    : m_isNull(false)
    , m_sender(sender)
    , m_recipients(recipients)
    , m_subject(subject)
    , m_body(body)
    , m_bodyType(bodyType)
{
}

// Null attachments are appended too; nothing here filters them.
void MailMessage::addAttachment(const MailAttachment &attachment)
{
    m_attachments.append(attachment);
}
