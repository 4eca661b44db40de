/*
 * Converts wire numbers to CallEndReason values and values to names, logging a critical message
 * whenever either has no matching item.
 */
#include "messages/calls/CallEndReason.h"

namespace client_server_protocol {

CallEndReason CallEndReason::fromInt(int number)
{
    // A number without an item does not become a value of its own; it is logged and replaced by
    // the fallback.
    if (itemOf(number))
        return CallEndReason(Value(number));
    qCritical() << unexpectedNumberText << number;
    return CallEndReason(fallbackValue);
}

QString CallEndReason::name() const
{
    if (const EnumerationItem *item = itemOf(m_value))
        return QString::fromLatin1(item->name);
    qCritical() << "Unhandled m_value: " << m_value;
    return QString::number(m_value);
}

} // namespace client_server_protocol
