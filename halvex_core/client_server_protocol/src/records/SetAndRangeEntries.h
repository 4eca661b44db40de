#pragma once

#include "framework/FieldCodecs.h"
#include "records/AttachmentSerializer.h"
#include "records/TextMessageSerializer.h"

#include "entity_sets/EntityIdRange.h"
#include "misc/TimeRange.h"
#include "summaries/TextMessageBroadcastRecipients.h"

#include <QDebug>

// Field codecs of the records and collections that message bodies carry.
namespace client_server_protocol {

using persistent_data_entities::EntityIdRange;
using persistent_data_entities::TextMessageBroadcastRecipients;

// The written part of a set never exceeds ByteBudget bytes; what is left out
// is logged, and the reader learns it only from the ids missing.
template<int ByteBudget> struct TextMessageSetEntry
{
    using Value = TextMessageSet;
    static constexpr int entryCount = 1;

    static bool read(BodyReader &reader, qint64 index, Value *out)
    {
        return SerializedEntry<TextMessageSerializer, TextMessageSet, "TextMessageSet">::read(
            reader, index, out);
    }
    static void write(ArgList &args, const Value &textMessages)
    {
        int count = 0;
        args.appendByteArray(TextMessageSerializer::toByteArray(textMessages, ByteBudget, &count));
        if (count < textMessages.size()) {
            qWarning().noquote() << textMessages.size() - count
                                 << "TextMessages were not serialized due to buffer overflow.";
        }
    }
};

using AttachmentSetEntry = SerializedEntry<AttachmentSerializer, AttachmentSet, "AttachmentSet">;

inline EntityIdRange entityIdRangeOf(qint64 firstEntityId, qint64 lastEntityId)
{
    return EntityIdRange(firstEntityId, lastEntityId);
}

// The first and the last id as two Int64 entries.
using EntityIdRangeEntries
    = CompositeEntries<EntityIdRange, Int64Entry, Int64Entry, &entityIdRangeOf,
                       &EntityIdRange::firstEntityId, &EntityIdRange::lastEntityId>;

// Bytes that are no recipients give null recipients after their own log
// line; the request stays and its handler refuses null recipients.
using BroadcastRecipientsEntry = RecordBlobEntry<TextMessageBroadcastRecipients>;

} // namespace client_server_protocol
