/*
 * Resolves the request's age or its absolute range into one creation-time range on the local
 * clock.
 */
#include "messages/text_messages/ClearChatHistoryRequest.h"

#include "prime/Clock.h"

#include <QDebug>

namespace client_server_protocol {

TimeRange ClearChatHistoryRequest::toLocalTimeTopLevelTextMessageCreatedTimeRange() const
{
    if (isNull())
        return TimeRange();
    const qint64 olderThan = olderThanMillis();
    const TimeRange range = topLevelTextMessageCreatedTimeRange();
    const bool hasAge = olderThan != ChatHistoryClearRange::noAge;
    // Exactly one source must be set: neither one or both at once both log and yield a null range.
    if (!hasAge && range.isNull()) {
        qCritical() << "No source of truth";
        return TimeRange();
    }
    if (hasAge && !range.isNull()) {
        qCritical() << "Two different sources of truth";
        return TimeRange();
    }
    if (!hasAge)
        return range;
    qint64 end = 0;
    // For example, now 1,000,000 with age 60,000 gives 0 to 940,000; a subtraction that overflows
    // qint64 yields a null range instead.
    if (qSubOverflow(Clock::current().utcMillis(), olderThan, &end))
        return TimeRange();
    return TimeRange(0, end);
}

} // namespace client_server_protocol
