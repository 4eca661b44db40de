/*
 * Names a picture status from its enumeration item, or logs a critical line and falls back to the
 * plain number.
 */
#include "messages/users/UserPictureStatus.h"

namespace client_server_protocol {

QString UserPictureStatus::name() const
{
    if (const EnumerationItem *item = itemOf(m_value))
        return QString::fromLatin1(item->name);
    qCritical() << "Unexpected status:" << int(m_value);
    return QString::number(m_value);
}

} // namespace client_server_protocol
