/*
 * Declares two templates: a flag hasRecordSample, false for every type by default, and a function
 * recordSample that returns a sample value of a record or collection type for a given field
 * number. Each supported type gets a specialization of both, side by side. The primary
 * recordSample is only declared, so a caller must check hasRecordSample<T> before calling
 * recordSample<T>. Each sample mixes fieldNumber into at least one value, so samples built for
 * different fields differ.
 */
#pragma once

#include "messages/text_messages/ChatHistoryClearRange.h"
#include "records/SetAndRangeEntries.h"
#include "records/UserToImport.h"

#include "server_properties/UserSelfRegistrationOptions.h"
#include "users/UserProperties.h"

// Samples of the records and collections that message fields carry; each
// holds more than its defaults so that a lost field shows.
template<typename T> constexpr bool hasRecordSample = false;

// No definition: using it for a type without a specialization fails at link time.
template<typename T> T recordSample(int fieldNumber);

template<> constexpr bool hasRecordSample<client_server_protocol::TextMessageSet> = true;
template<> inline client_server_protocol::TextMessageSet recordSample(int fieldNumber)
{
    using namespace persistent_data_entities;
    QList<TextMessage> messages;
    // Two messages, with ids fieldNumber+7 and 2, each with HTML text built from its id. For field
    // 1, the ids are 8 and 2.
    for (qint64 id : {qint64(fieldNumber) + 7, qint64(2)}) {
        messages.append(TextMessage(id, 3, 4, 0, TextMessageType::Meeting, TextMarkupType::TextHtml,
                                    QStringLiteral("<b>%1</b>").arg(id), TextMessageProperties(),
                                    10, 20));
    }
    return TextMessageSet(messages);
}

template<> constexpr bool hasRecordSample<client_server_protocol::AttachmentSet> = true;
template<> inline client_server_protocol::AttachmentSet recordSample(int fieldNumber)
{
    using namespace persistent_data_entities;
    // One attachment whose id is fieldNumber+1, carrying two bytes of data.
    return AttachmentSet(QList<Attachment> {
        Attachment(fieldNumber + 1, 2, 3, AttachmentState::Initial, QStringLiteral("f.pdf"), 9,
                   QByteArray("\x01\x02", 2), AttachmentProperties(), 10, 20)});
}

template<> constexpr bool hasRecordSample<client_server_protocol::EntityIdRange> = true;
template<> inline client_server_protocol::EntityIdRange recordSample(int fieldNumber)
{
    // For field 3, the range is 3 to 53.
    return client_server_protocol::EntityIdRange(fieldNumber, fieldNumber + 50);
}

template<>
constexpr bool hasRecordSample<client_server_protocol::TextMessageBroadcastRecipients> = true;
template<>
inline client_server_protocol::TextMessageBroadcastRecipients recordSample(int fieldNumber)
{
    // fieldNumber goes into the first list, next to 1.
    return client_server_protocol::TextMessageBroadcastRecipients({1, fieldNumber}, false, {7},
                                                                  true);
}

// An absolute range: the age is -1, as a read leaves it.
template<> constexpr bool hasRecordSample<client_server_protocol::ChatHistoryClearRange> = true;
template<> inline client_server_protocol::ChatHistoryClearRange recordSample(int fieldNumber)
{
    // The range starts at 1000+fieldNumber and ends at 2000.
    return {client_server_protocol::ChatHistoryClearRange::noAge,
            TimeRange(1000 + fieldNumber, 2000)};
}

template<> constexpr bool hasRecordSample<persistent_data_entities::UserProperties> = true;
template<> inline persistent_data_entities::UserProperties recordSample(int fieldNumber)
{
    // A first name that carries the field number, two phone numbers and a set flag, all differing
    // from a default UserProperties.
    persistent_data_entities::UserProperties properties;
    properties.setFirstName(QStringLiteral("Ann %1").arg(fieldNumber));
    properties.setPhoneNumbers({QStringLiteral("+1 555"), QStringLiteral("+2 666")});
    properties.setUserForcedToChangeItsPassword(true);
    return properties;
}

// The two flags differ, so that a swapped pair shows.
template<>
constexpr bool hasRecordSample<persistent_data_entities::UserSelfRegistrationOptions> = true;
template<>
inline persistent_data_entities::UserSelfRegistrationOptions recordSample(int fieldNumber)
{
    // For field 4 the flags are (true, false); for field 3, (false, true).
    return persistent_data_entities::UserSelfRegistrationOptions(fieldNumber % 2 == 0,
                                                                 fieldNumber % 2 != 0);
}

template<> constexpr bool hasRecordSample<QList<client_server_protocol::UserToImport>> = true;
template<> inline QList<client_server_protocol::UserToImport> recordSample(int fieldNumber)
{
    using persistent_data_entities::UserStatus;
    // The first user reuses the UserProperties sample, while the second keeps default properties
    // and carries fieldNumber in its last list.
    const auto properties = recordSample<persistent_data_entities::UserProperties>(fieldNumber);
    return {client_server_protocol::UserToImport(QStringLiteral("ann"), QStringLiteral("pw 1"),
                                                      UserStatus::Suspended, true, properties,
                                                      {1, 2}, {2}),
            client_server_protocol::UserToImport(
                QStringLiteral("bob"), QStringLiteral("pw 2"), UserStatus::Active, false,
                persistent_data_entities::UserProperties(), {}, {fieldNumber})};
}
