// Feeds arbitrary bytes to every stored-blob reader of the records: each must
// give its null form or defaults without fault, and print what it read.
#include "permissions/GlobalPermissions.h"
#include "permissions/RoomPermissions.h"
#include "users/UserProperties.h"
#include "users/UserPictureProperties.h"
#include "user_to_room_relations/UserToRoomRelationProperties.h"
#include "server_properties/DirectoryFieldMapping.h"
#include "server_properties/SelfSignedSslCertificateOptions.h"
#include "server_properties/PushNotificationOptions.h"
#include "server_properties/WebApiAccessToken.h"
#include "server_properties/ServerSslOptions.h"
#include "server_properties/WebApiAccessTokens.h"
#include "server_properties/SmtpServerOptions.h"
#include "server_properties/DirectoryServerOptions.h"
#include "server_properties/UserSelfRegistrationOptions.h"
#include "rooms/RoomProperties.h"
#include "sessions/UserSessionSettings.h"
#include "sessions/UserSessionSnapshotProperties.h"
#include "text_messages/DateTimeDuration.h"
#include "text_messages/TextMessageUserReactions.h"
#include "text_messages/TextMessageReadTimestamps.h"
#include "text_messages/TextMessageProperties.h"
#include "attachments/AttachmentProperties.h"
#include "summaries/UnreadTextMessagesSummary.h"
#include "summaries/TextMessageBroadcastRecipients.h"
#include "charts/DiscussionChart.h"

#include <QtGlobal>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

template<typename Record> void readBack(const QByteArray &blob)
{
    const Record record = Record::fromByteArray(blob);
    (void)record.toByteArray();
    if constexpr (requires { record.toString(); })
        (void)record.toString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qInstallMessageHandler(quiet);
    const QByteArray blob(reinterpret_cast<const char *>(data), qsizetype(size));
    readBack<persistent_data_entities::GlobalPermissions>(blob);
    readBack<persistent_data_entities::RoomPermissions>(blob);
    readBack<persistent_data_entities::UserProperties>(blob);
    readBack<persistent_data_entities::UserPictureProperties>(blob);
    readBack<persistent_data_entities::UserToRoomRelationProperties>(blob);
    readBack<persistent_data_entities::DirectoryFieldMapping>(blob);
    readBack<persistent_data_entities::SelfSignedSslCertificateOptions>(blob);
    readBack<persistent_data_entities::PushNotificationOptions>(blob);
    readBack<persistent_data_entities::WebApiAccessToken>(blob);
    readBack<persistent_data_entities::ServerSslOptions>(blob);
    readBack<persistent_data_entities::WebApiAccessTokens>(blob);
    readBack<persistent_data_entities::SmtpServerOptions>(blob);
    readBack<persistent_data_entities::DirectoryServerOptions>(blob);
    readBack<persistent_data_entities::UserSelfRegistrationOptions>(blob);
    readBack<persistent_data_entities::RoomProperties>(blob);
    readBack<persistent_data_entities::UserSessionSettings>(blob);
    readBack<persistent_data_entities::UserSessionSnapshotProperties>(blob);
    readBack<persistent_data_entities::DateTimeDuration>(blob);
    readBack<persistent_data_entities::TextMessageUserReactions>(blob);
    readBack<persistent_data_entities::TextMessageReadTimestamps>(blob);
    readBack<persistent_data_entities::TextMessageProperties>(blob);
    readBack<persistent_data_entities::AttachmentProperties>(blob);
    readBack<persistent_data_entities::UnreadTextMessagesSummary>(blob);
    readBack<persistent_data_entities::TextMessageBroadcastRecipients>(blob);
    readBack<persistent_data_entities::DiscussionChart>(blob);
    return 0;
}
