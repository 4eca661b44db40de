#pragma once

#include "framework/FieldCodecs.h"
#include "framework/RecordBody.h"
#include "framework/RecordList.h"

#include "text_messages/TextMessageSet.h"

namespace client_server_protocol {

using persistent_data_entities::TextMessage;
using persistent_data_entities::TextMessageSet;

using TextMessageBody = RecordBody<
    TextMessage, RecordFailureLog::ReaderText, NullRecord::AsZeroBytes,
    RecordEntry<&TextMessage::textMessageId, Int64Entry>,
    RecordEntry<&TextMessage::userId, Int64Entry>, RecordEntry<&TextMessage::roomId, Int64Entry>,
    RecordEntry<&TextMessage::parentTextMessageId, Int64Entry>,
    RecordEntry<&TextMessage::textMessageType,
                Int16EnumEntry<persistent_data_entities::TextMessageType>>,
    RecordEntry<&TextMessage::textMarkupType,
                Int8EnumEntry<persistent_data_entities::TextMarkupType>>,
    RecordEntry<&TextMessage::text, StringEntry>,
    RecordEntry<&TextMessage::properties,
                RecordBlobEntry<persistent_data_entities::TextMessageProperties>>,
    RecordEntry<&TextMessage::createdUtcMillis, Int64Entry>,
    RecordEntry<&TextMessage::lastModifiedUtcMillis, Int64Entry>>;

// Text messages inside message bodies, one or a set.
class TextMessageSerializer : public RecordSerializer<TextMessageBody, TextMessageSet>
{
public:
    using RecordSerializer::toByteArray;

    // The messages in ascending id order while the list stays within
    // byteBudget bytes. count, when given, receives the number written; a
    // count below the set's size tells that the rest was left out.
    static QByteArray toByteArray(const TextMessageSet &textMessages, int byteBudget, int *count)
    {
        return RecordList<TextMessageBody>::toByteArray(textMessages, byteBudget, count);
    }
};

} // namespace client_server_protocol
