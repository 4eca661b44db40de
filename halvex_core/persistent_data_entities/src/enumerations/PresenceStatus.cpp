/*
 * Maps numbers to statuses and statuses to names, logging a critical message for any number
 * outside the list.
 */
#include "enumerations/PresenceStatus.h"

namespace persistent_data_entities {

PresenceStatus PresenceStatus::fromInt(int number)
{
    if (itemOf(number))
        return PresenceStatus(Value(number));
    QMessageLogger().critical() << unexpectedNumberText << number;
    // An unlisted number, such as 4, gives fallbackValue instead.
    return PresenceStatus(fallbackValue);
}

QString PresenceStatus::name() const
{
    if (const EnumerationItem *item = itemOf(m_value))
        return QString::fromLatin1(item->name);
    QMessageLogger().critical() << "Unexpected m_value:" << int(m_value);
    // An unlisted stored value is named by its number, e.g. "4".
    return QString::number(m_value);
}

} // namespace persistent_data_entities
