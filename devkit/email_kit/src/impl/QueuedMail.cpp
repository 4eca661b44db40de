/*
 * Builds a non-null queue entry from a message and its tag.
 */
#include "QueuedMail.h"

namespace email_kit_impl {

QueuedMail::QueuedMail(const MailMessage &mailMessage, const QString &mailTag)
    : m_isNull(false)
    , m_mailMessage(mailMessage)
    , m_mailTag(mailTag)
{
}

} // namespace email_kit_impl
