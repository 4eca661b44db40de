/*
 * Specializes hasRecordSample and recordSample for each record type these message fields carry, so
 * a generic test can fetch a sample of any such field type by its field number. HALVEX_SAMPLE
 * emits both specializations at once, and many samples fold the field number into an id or a time
 * so that two fields of the same type get different values. The single TextMessage and Attachment
 * samples take the first element of the matching set sample, and the list samples are built from
 * the single-record ones. The second_half_samples helpers build the users, relations and chart
 * that several samples share, and the macro is undefined at the end so it does not reach files
 * that include this header.
 */
#pragma once

#include "RecordSampleValues.h"
#include "messages/connection/PingCodecs.h"
#include "records/EntityEntries.h"

#include "intercom/UserIntercomSummary.h"
#include "permissions/GlobalPermissions.h"
#include "permissions/RoomPermissions.h"
#include "server_properties/DirectoryServerOptions.h"
#include "server_properties/PushNotificationOptions.h"
#include "server_properties/ServerSslOptions.h"
#include "server_properties/SmtpServerOptions.h"
#include "text_messages/DateTimeDuration.h"

#include <QStringList>

// Samples of the records that the second-half message fields carry, none of
// them a null form.

#define HALVEX_SAMPLE(Type, expression)                                                            \
    template<> constexpr bool hasRecordSample<Type> = true;                                        \
    template<> inline Type recordSample<Type>([[maybe_unused]] int fieldNumber)                    \
    {                                                                                              \
        return expression;                                                                         \
    }

// The expression is wrapped in parentheses because the preprocessor splits macro arguments at
// commas inside braces but not inside parentheses; field 3 gives {"first 3", ""}, so an empty
// entry is part of the sample.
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

namespace second_half_samples {

using namespace persistent_data_entities;

// Builds a user whose name follows its id, so user(9) is named "user9"; the hash text, status
// number 1, the true flag, default properties and the numbers 10 and 20 are the same for every id.
inline User user(qint64 userId)
{
    return User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"),
                UserStatus::fromInt(1), true, UserProperties(), 10, 20);
}

// Relates users 7 and 8, in that order, to the given room, each with default relation properties.
inline UserToRoomRelationList relations(qint64 roomId)
{
    UserToRoomRelationList list;
    list.append(UserToRoomRelation(7, roomId, UserToRoomRelationProperties()));
    list.append(UserToRoomRelation(8, roomId, UserToRoomRelationProperties()));
    return list;
}

// The chart's own lists name users 7 and 8 and room fieldNumber, the same ids its relation map
// holds, so every id the chart lists is also related in its map.
inline UsersToRoomsChart chart(int fieldNumber)
{
    UserToRoomRelationMap relationMap;
    // The map is filled from the same two relations that the UserToRoomRelationList sample returns
    // for this field.
    relationMap.insert(relations(fieldNumber));
    return UsersToRoomsChart(7, {{7, 10}, {8, 11}}, {{fieldNumber, 12}}, relationMap);
}

} // namespace second_half_samples

// Offsets the id by one, so field 3 gives user 4 named user4; the list sample pairs the fixed user
// 9 with user fieldNumber, which differ unless the field number is 9, and the set pairs user
// fieldNumber + 2 with user 1.
HALVEX_SAMPLE(persistent_data_entities::User, second_half_samples::user(fieldNumber + 1))
HALVEX_SAMPLE(QList<persistent_data_entities::User>,
              (QList<persistent_data_entities::User> {second_half_samples::user(9),
                                                      second_half_samples::user(fieldNumber)}))
HALVEX_SAMPLE(persistent_data_entities::UserSet,
              persistent_data_entities::UserSet({second_half_samples::user(fieldNumber + 2),
                                                 second_half_samples::user(1)}))
HALVEX_SAMPLE(persistent_data_entities::TextMessage,
              *recordSample<client_server_protocol::TextMessageSet>(fieldNumber).begin())
HALVEX_SAMPLE(persistent_data_entities::Attachment,
              *recordSample<client_server_protocol::AttachmentSet>(fieldNumber).begin())
HALVEX_SAMPLE(persistent_data_entities::RoomSet,
              persistent_data_entities::RoomSet({persistent_data_entities::Room(
                  fieldNumber + 1, persistent_data_entities::RoomType::fromInt(1),
                  QStringLiteral("room"), persistent_data_entities::RoomProperties(), 10, 20)}))
HALVEX_SAMPLE(persistent_data_entities::UserToRoomRelationList,
              second_half_samples::relations(fieldNumber))
HALVEX_SAMPLE(persistent_data_entities::UsersToRoomsChart, second_half_samples::chart(fieldNumber))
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
