#pragma once

#include "MailMessage.h"

#include <QString>

namespace email_kit_impl {

// One message in a client's queue with the caller's tag. The default value
// is null: no message.
class QueuedMail
{
public:
    QueuedMail() = default;
    QueuedMail(const MailMessage &mailMessage, const QString &mailTag);

    bool isNull() const { return m_isNull; }
    const MailMessage &mailMessage() const { return m_mailMessage; }
    const QString &mailTag() const { return m_mailTag; }

    bool operator==(const QueuedMail &other) const = default;

private:
    bool m_isNull = true;
    MailMessage m_mailMessage;
    QString m_mailTag;
};

} // namespace email_kit_impl
