#pragma once

#include "PingCodecs.h"
#include "RecordSampleValues.h"

#include "intercom/UserIntercomSummary.h"
#include "permissions/GlobalPermissions.h"
#include "permissions/RoomPermissions.h"
#include "server_properties/DirectoryServerOptions.h"
#include "server_properties/PushNotificationOptions.h"
#include "server_properties/ServerSslOptions.h"
#include "server_properties/SmtpServerOptions.h"
#include "server_properties/UserSelfRegistrationOptions.h"
#include "text_messages/DateTimeDuration.h"

#include <QStringList>

// Samples of the records that the second-half message fields carry, none of
// them a null form.

#define HALVEX_SAMPLE(Type, expression)                                                            \
    template<>                                                                                     \
    constexpr bool hasRecordSample<Type> = true;                                                   \
    template<>                                                                                     \
    inline Type recordSample<Type>([[maybe_unused]] int fieldNumber)                               \
    {                                                                                              \
        return expression;                                                                         \
    }

HALVEX_SAMPLE(QStringList, (QStringList{QStringLiteral("first %1").arg(fieldNumber), QString()}))
HALVEX_SAMPLE(persistent_data_entities::DirectoryServerOptions,
              persistent_data_entities::DirectoryServerOptions::defaultOptions())
HALVEX_SAMPLE(persistent_data_entities::ServerSslOptions,
              persistent_data_entities::ServerSslOptions::defaultOptions())
HALVEX_SAMPLE(persistent_data_entities::PushNotificationOptions,
              persistent_data_entities::PushNotificationOptions::defaultOptions())
HALVEX_SAMPLE(persistent_data_entities::SmtpServerOptions,
              persistent_data_entities::SmtpServerOptions::defaultOptions())
HALVEX_SAMPLE(persistent_data_entities::UserSelfRegistrationOptions,
              persistent_data_entities::UserSelfRegistrationOptions::defaultOptions())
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
              persistent_data_entities::PingTimes(
                      QMultiMap<qint64, QList<qint16>>{{7, {30, 31}}, {9, {}}}))
HALVEX_SAMPLE(client_server_protocol::PingScoresByUserId,
              (client_server_protocol::PingScoresByUserId{
                      {7, persistent_data_entities::PingScore(40, -3)}, {9, {}}}))
HALVEX_SAMPLE(persistent_data_entities::UserIntercomSummary,
              persistent_data_entities::UserIntercomSummary(
                      fieldNumber, persistent_data_entities::IntercomPeers({1, 5}),
                      persistent_data_entities::IntercomPeers(),
                      persistent_data_entities::IntercomPeers({2}),
                      persistent_data_entities::IntercomPeers({3, 4})))
HALVEX_SAMPLE(QList<persistent_data_entities::UserIntercomSummary>,
              (QList<persistent_data_entities::UserIntercomSummary>{
                      recordSample<persistent_data_entities::UserIntercomSummary>(fieldNumber),
                      recordSample<persistent_data_entities::UserIntercomSummary>(fieldNumber
                                                                                  + 1)}))

#undef HALVEX_SAMPLE
