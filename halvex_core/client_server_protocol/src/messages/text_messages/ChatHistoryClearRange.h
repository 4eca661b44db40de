#pragma once

#include "framework/BodyReader.h"
#include "framework/FieldCodecs.h"
#include "framework/FieldText.h"

#include "misc/TimeRange.h"
#include "prime/ToStringBuilder.h"

namespace client_server_protocol {

// What part of a room's history to clear: either an age on the server's
// clock (olderThanMillis) or, when the age is -1, an absolute range of
// creation times. Exactly one of them is in force after a read.
struct ChatHistoryClearRange
{
    static constexpr qint64 noAge = -1;

    qint64 olderThanMillis = noAge;
    TimeRange createdTimeRange;

    bool operator==(const ChatHistoryClearRange &) const = default;
};

// Three Int64 entries: the age, then the start and the end of the range,
// written as 0 and 0 for a null range.
struct ChatHistoryClearRangeEntries
{
    using Value = ChatHistoryClearRange;
    static constexpr int entryCount = 3;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        qint64 olderThanMillis = 0;
        qint64 start = 0;
        qint64 end = 0;
        if (!Int64Entry::read(reader, index, &olderThanMillis)
            || !Int64Entry::read(reader, index + 1, &start)
            || !Int64Entry::read(reader, index + 2, &end))
            return false;
        out->olderThanMillis = olderThanMillis;
        out->createdTimeRange
            = olderThanMillis == ChatHistoryClearRange::noAge ? TimeRange(start, end) : TimeRange();
        return true;
    }
    static void write(ArgList &args, const Value &value)
    {
        args.appendInt64(value.olderThanMillis);
        args.appendInt64(value.createdTimeRange.startUtcMillis());
        args.appendInt64(value.createdTimeRange.endUtcMillis());
    }
};

// The text form shows the range alone.
struct AsCreatedTimeRange
{
    using OptionKind = TextOption;

    static void add(ToStringBuilder &builder, const QString &label,
                    const ChatHistoryClearRange &value)
    {
        builder.addString(label, value.createdTimeRange.toString());
    }
};

} // namespace client_server_protocol
