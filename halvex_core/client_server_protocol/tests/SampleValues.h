/*
 * Supplies distinct, non-default values for every field type that message tests build from field
 * descriptions. sampleValue<T>(fieldNumber) picks its branch at compile time. Primitive and Qt
 * types are made inline, record types go through recordSample<T> where hasRecordSample<T> is true,
 * enumerations use T::fromInt(1), and any other type stops the build. Most samples fold
 * fieldNumber into some value, so two fields of the same type in one message differ and a swap
 * between them shows. Some samples are built from others, such as the TextMessage sample, which is
 * the first element of the TextMessageSet sample.
 */
#pragma once

#include "framework/NetworkMessageType.h"
#include "messages/connection/PingCodecs.h"
#include "messages/text_messages/ChatHistoryClearRange.h"
#include "records/EntityEntries.h"
#include "records/ServerHealthSerializer.h"
#include "records/SetAndRangeEntries.h"
#include "records/UserToImport.h"

#include "intercom/UserIntercomSummary.h"
#include "permissions/GlobalPermissions.h"
#include "permissions/RoomPermissions.h"
#include "prime/HostPort.h"
#include "server_properties/DirectoryServerOptions.h"
#include "server_properties/PushNotificationOptions.h"
#include "server_properties/ServerSslOptions.h"
#include "server_properties/SmtpServerOptions.h"
#include "server_properties/UserSelfRegistrationOptions.h"
#include "sessions/UserSessionSettings.h"
#include "text_messages/DateTimeDuration.h"
#include "users/UserProperties.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>

// Samples of the records and collections that message fields carry; each
// holds more than its defaults so that a lost field shows.
template<typename T> inline constexpr bool hasRecordSample = false;

// Declared only; each type gets its definition from an explicit specialization below, next to the
// one that sets hasRecordSample for it.
template<typename T> T recordSample(int fieldNumber);

template<> inline constexpr bool hasRecordSample<client_server_protocol::TextMessageSet> = true;
// Two meeting messages with ids fieldNumber + 7 and 2, whose HTML text embeds the id; for field 1
// that gives ids 8 and 2.
template<> inline client_server_protocol::TextMessageSet recordSample(int fieldNumber)
{
    using namespace persistent_data_entities;
    QList<TextMessage> messages;
    for (qint64 id : {qint64(fieldNumber) + 7, qint64(2)}) {
        messages.append(TextMessage(id, 3, 4, 0, TextMessageType::Meeting, TextMarkupType::TextHtml,
                                    QStringLiteral("<b>%1</b>").arg(id), TextMessageProperties(),
                                    10, 20));
    }
    return TextMessageSet(messages);
}

template<> inline constexpr bool hasRecordSample<client_server_protocol::AttachmentSet> = true;
// A single attachment with id fieldNumber + 1, a file name, a size and two raw bytes.
template<> inline client_server_protocol::AttachmentSet recordSample(int fieldNumber)
{
    using namespace persistent_data_entities;
    return AttachmentSet(QList<Attachment> {
        Attachment(fieldNumber + 1, 2, 3, AttachmentState::Initial, QStringLiteral("f.pdf"), 9,
                   QByteArray("\x01\x02", 2), AttachmentProperties(), 10, 20)});
}

template<> inline constexpr bool hasRecordSample<client_server_protocol::EntityIdRange> = true;
// For field 3 the range is 3 to 53.
template<> inline client_server_protocol::EntityIdRange recordSample(int fieldNumber)
{
    return client_server_protocol::EntityIdRange(fieldNumber, fieldNumber + 50);
}

template<>
inline constexpr bool hasRecordSample<client_server_protocol::TextMessageBroadcastRecipients> = true;
template<>
inline client_server_protocol::TextMessageBroadcastRecipients recordSample(int fieldNumber)
{
    // Two id lists and two flags, with the flags set differently so that a swap shows.
    return client_server_protocol::TextMessageBroadcastRecipients({1, fieldNumber}, false, {7},
                                                                  true);
}

// An absolute range: the age is -1, as a read leaves it.
template<> inline constexpr bool hasRecordSample<client_server_protocol::ChatHistoryClearRange> = true;
template<> inline client_server_protocol::ChatHistoryClearRange recordSample(int fieldNumber)
{
    // For field 4 the time range runs from 1004 to 2000.
    return {client_server_protocol::ChatHistoryClearRange::noAge,
            TimeRange(1000 + fieldNumber, 2000)};
}

template<> inline constexpr bool hasRecordSample<persistent_data_entities::UserProperties> = true;
template<> inline persistent_data_entities::UserProperties recordSample(int fieldNumber)
{
    // The first name, two phone numbers and the forced password change are all set away from their
    // defaults.
    persistent_data_entities::UserProperties properties;
    properties.setFirstName(QStringLiteral("Ann %1").arg(fieldNumber));
    properties.setPhoneNumbers({QStringLiteral("+1 555"), QStringLiteral("+2 666")});
    properties.setUserForcedToChangeItsPassword(true);
    return properties;
}

// The two flags differ, so that a swapped pair shows.
template<>
inline constexpr bool hasRecordSample<persistent_data_entities::UserSelfRegistrationOptions> = true;
template<>
inline persistent_data_entities::UserSelfRegistrationOptions recordSample(int fieldNumber)
{
    // An even field gives (true, false), an odd one (false, true).
    return persistent_data_entities::UserSelfRegistrationOptions(fieldNumber % 2 == 0,
                                                                 fieldNumber % 2 != 0);
}

template<> inline constexpr bool hasRecordSample<QList<client_server_protocol::UserToImport>> = true;
// The first user has a status, properties and lists that differ from the second user's.
// fieldNumber reaches the first user's first name and the second user's last list.
template<> inline QList<client_server_protocol::UserToImport> recordSample(int fieldNumber)
{
    using persistent_data_entities::UserStatus;
    const auto properties = recordSample<persistent_data_entities::UserProperties>(fieldNumber);
    return {client_server_protocol::UserToImport(QStringLiteral("ann"), QStringLiteral("pw 1"),
                                                      UserStatus::Suspended, true, properties,
                                                      {1, 2}, {2}),
            client_server_protocol::UserToImport(
                QStringLiteral("bob"), QStringLiteral("pw 2"), UserStatus::Active, false,
                persistent_data_entities::UserProperties(), {}, {fieldNumber})};
}

// Samples of the option records, permission sets, ping and intercom records
// and the other entity records that message fields carry, none of them a
// null form.

#define HALVEX_SAMPLE(Type, expression)                                                            \
    template<> inline constexpr bool hasRecordSample<Type> = true;                                 \
    template<> inline Type recordSample<Type>([[maybe_unused]] int fieldNumber)                    \
    {                                                                                              \
        return expression;                                                                         \
    }

// The empty second string checks that an empty entry survives the trip.
HALVEX_SAMPLE(QStringList, (QStringList {QStringLiteral("first %1").arg(fieldNumber), QString()}))
HALVEX_SAMPLE(persistent_data_entities::DirectoryServerOptions,
              persistent_data_entities::DirectoryServerOptions::defaultOptions())
HALVEX_SAMPLE(persistent_data_entities::ServerSslOptions,
              persistent_data_entities::ServerSslOptions::defaultOptions())
HALVEX_SAMPLE(persistent_data_entities::PushNotificationOptions,
              persistent_data_entities::PushNotificationOptions::defaultOptions())
HALVEX_SAMPLE(persistent_data_entities::SmtpServerOptions,
              persistent_data_entities::SmtpServerOptions::defaultOptions())
// The null form of a permission set is all Inherited.
HALVEX_SAMPLE(persistent_data_entities::GlobalPermissions,
              persistent_data_entities::GlobalPermissions::allDenied())
HALVEX_SAMPLE(persistent_data_entities::RoomPermissions,
              persistent_data_entities::RoomPermissions::allDenied())
HALVEX_SAMPLE(persistent_data_entities::DateTimeDuration,
              persistent_data_entities::DateTimeDuration(Q_INT64_C(1700000000000) + fieldNumber,
                                                         3600000))
// One list per user: lists of one user change their order on every trip.
HALVEX_SAMPLE(persistent_data_entities::PingTimes,
              persistent_data_entities::PingTimes(QMultiMap<qint64, QList<qint16>> {{7, {30, 31}},
                                                                                    {9, {}}}))
HALVEX_SAMPLE(client_server_protocol::PingScoresByUserId,
              (client_server_protocol::PingScoresByUserId {
                  {7, persistent_data_entities::PingScore(40, -3)}, {9, {}}}))
HALVEX_SAMPLE(persistent_data_entities::UserIntercomSummary,
              persistent_data_entities::UserIntercomSummary(
                  fieldNumber, persistent_data_entities::IntercomPeers({1, 5}),
                  persistent_data_entities::IntercomPeers(),
                  persistent_data_entities::IntercomPeers({2}),
                  persistent_data_entities::IntercomPeers({3, 4})))
HALVEX_SAMPLE(QList<persistent_data_entities::UserIntercomSummary>,
              (QList<persistent_data_entities::UserIntercomSummary> {
                  recordSample<persistent_data_entities::UserIntercomSummary>(fieldNumber),
                  recordSample<persistent_data_entities::UserIntercomSummary>(fieldNumber + 1)}))

namespace entity_samples {

using namespace persistent_data_entities;

// A user whose name is "user" followed by the id, with status fromInt(1) and fixed timestamps 10
// and 20.
inline User user(qint64 userId)
{
    return User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"),
                UserStatus::fromInt(1), true, UserProperties(), 10, 20);
}

// Two relations, for users 7 and 8, to the given room.
inline UserToRoomRelationList relations(qint64 roomId)
{
    UserToRoomRelationList list;
    list.append(UserToRoomRelation(7, roomId, UserToRoomRelationProperties()));
    list.append(UserToRoomRelation(8, roomId, UserToRoomRelationProperties()));
    return list;
}

// The chart holds the two relations of room fieldNumber, along with per-user and per-room figures.
inline UsersToRoomsChart chart(int fieldNumber)
{
    UserToRoomRelationMap relationMap;
    relationMap.insert(relations(fieldNumber));
    return UsersToRoomsChart(7, {{7, 10}, {8, 11}}, {{fieldNumber, 12}}, relationMap);
}

} // namespace entity_samples

// The user id is fieldNumber + 1.
HALVEX_SAMPLE(persistent_data_entities::User, entity_samples::user(fieldNumber + 1))
HALVEX_SAMPLE(QList<persistent_data_entities::User>,
              (QList<persistent_data_entities::User> {entity_samples::user(9),
                                                      entity_samples::user(fieldNumber)}))
HALVEX_SAMPLE(persistent_data_entities::UserSet,
              persistent_data_entities::UserSet({entity_samples::user(fieldNumber + 2),
                                                 entity_samples::user(1)}))
HALVEX_SAMPLE(persistent_data_entities::TextMessage,
              *recordSample<client_server_protocol::TextMessageSet>(fieldNumber).begin())
HALVEX_SAMPLE(persistent_data_entities::Attachment,
              *recordSample<client_server_protocol::AttachmentSet>(fieldNumber).begin())
HALVEX_SAMPLE(persistent_data_entities::RoomSet,
              persistent_data_entities::RoomSet({persistent_data_entities::Room(
                  fieldNumber + 1, persistent_data_entities::RoomType::fromInt(1),
                  QStringLiteral("room"), persistent_data_entities::RoomProperties(), 10, 20)}))
HALVEX_SAMPLE(persistent_data_entities::UserToRoomRelationList,
              entity_samples::relations(fieldNumber))
HALVEX_SAMPLE(persistent_data_entities::UsersToRoomsChart, entity_samples::chart(fieldNumber))
HALVEX_SAMPLE(persistent_data_entities::UserPictureProperties,
              persistent_data_entities::UserPictureProperties())
HALVEX_SAMPLE(persistent_data_entities::UserPicture,
              persistent_data_entities::UserPicture(
                  fieldNumber, QByteArray("png", 3),
                  persistent_data_entities::UserPictureProperties(), 10, 20))
HALVEX_SAMPLE(
    persistent_data_entities::UserSessionInfo,
    persistent_data_entities::UserSessionInfo(QByteArray(16, 'h'), 1000 + fieldNumber, 0x7f000001,
                                              persistent_data_entities::ClientType::fromInt(1)))
HALVEX_SAMPLE(persistent_data_entities::UserSessionInfoList,
              (persistent_data_entities::UserSessionInfoList {
                  recordSample<persistent_data_entities::UserSessionInfo>(fieldNumber)}))
HALVEX_SAMPLE(persistent_data_entities::SvcVideoFrame,
              persistent_data_entities::SvcVideoFrame(
                  fieldNumber, true,
                  {persistent_data_entities::SvcVideoFrameLayer(QSize(16, 9), 3, "layer"),
                   persistent_data_entities::SvcVideoFrameLayer(QSize(32, 18), 4, "more")},
                  QSize(32, 18)))
HALVEX_SAMPLE(client_server_protocol::PresenceStatusMap,
              (client_server_protocol::PresenceStatusMap {
                  {3, persistent_data_entities::PresenceStatus::Available},
                  {fieldNumber, persistent_data_entities::PresenceStatus::Away}}))
HALVEX_SAMPLE(client_server_protocol::ChecksumByRoomId,
              (client_server_protocol::ChecksumByRoomId {{2, QByteArray(20, 'c')},
                                                         {fieldNumber, QByteArray()}}))
HALVEX_SAMPLE(persistent_data_entities::EntityPageList,
              persistent_data_entities::EntityPageList(
                  {persistent_data_entities::EntityPage(1, fieldNumber, QByteArray(20, 'p'))}))
HALVEX_SAMPLE(persistent_data_entities::EntityIdToLastModifiedMap,
              (persistent_data_entities::EntityIdToLastModifiedMap {{{1, 10}, {fieldNumber, 20}}}))

#undef HALVEX_SAMPLE

// A health sample with every figure set, so that a lost one shows.
template<> inline constexpr bool hasRecordSample<client_server_protocol::HalvexServerHealth> = true;
template<>
inline client_server_protocol::HalvexServerHealth recordSample(int fieldNumber)
{
    // Fifteen figures, all different, including three fractional ones, so a dropped or swapped
    // figure changes the result.
    return client_server_protocol::HalvexServerHealth(1000 + fieldNumber, 2, 3, 4, 5, 6, 7, 8, 9.5,
                                                      10.25, 11.125, 12, 13, 14, 15);
}

// Distinct, non-default member values for messages built from their field
// descriptions. A field type without a sample here fails to compile, so a new
// codec brings its sample along.
template<typename T>
T sampleValue(int fieldNumber)
{
    // Order matters: bool is itself an integral type, so it has to be tested before std::integral
    // or it would get 100 + fieldNumber.
    if constexpr (std::same_as<T, bool>)
        return true;
    else if constexpr (std::integral<T>)
        return T(100 + fieldNumber);
    else if constexpr (std::same_as<T, QString>)
        return QStringLiteral("text %1 \u00e9").arg(fieldNumber);
    else if constexpr (std::same_as<T, QByteArray>)
        return QByteArray("\x00\xff bytes ", 8) + QByteArray::number(fieldNumber);
    else if constexpr (std::same_as<T, QList<qint16>>)
        return QList<qint16>{1, -2, qint16(fieldNumber), 0x7F00};
    else if constexpr (std::same_as<T, QList<client_server_protocol::NetworkMessageType>>)
        return T{client_server_protocol::NetworkMessageType::LoginRequest,
                 client_server_protocol::NetworkMessageType(qint16(400 + fieldNumber)),
                 client_server_protocol::NetworkMessageType::NetworkMessageWithCompressedArgsDataMark};
    else if constexpr (std::same_as<T, QList<qint64>>)
        return QList<qint64>{1, -2, fieldNumber, Q_INT64_C(0x123456789A)};
    else if constexpr (std::same_as<T, HostPort>)
        return HostPort(QStringLiteral("host%1.example").arg(fieldNumber), quint16(4000 + fieldNumber));
    else if constexpr (std::same_as<T, persistent_data_entities::UserSessionSettings>)
        return T(true, false, true);
    else if constexpr (hasRecordSample<T>)
        return recordSample<T>(fieldNumber);
    else if constexpr (requires { T::fromInt(1); })
        return T::fromInt(1); // every enumeration here has a value 1 besides its null value
    else
        static_assert(sizeof(T) == 0, "add a sample value for this field type");
}
