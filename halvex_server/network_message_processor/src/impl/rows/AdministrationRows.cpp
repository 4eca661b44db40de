#include "impl/RequestRows.h"

#include "impl/handlers/DeleteServerCrashReportsRequestHandler.h"
#include "impl/handlers/ServerCrashReportsRequestHandler.h"

namespace network_message_processor_impl {

QList<RequestRow> administrationRows()
{
    using T = client_server_protocol::NetworkMessageType;
    return {
        unserved(T::BasicGlobalPermissionsRequest, &allowed),
        unserved(T::SetBasicGlobalPermissionsRequest, &adminOnly),
        afterLogin<ServerCrashReportsRequestHandler>(&adminOnly),
        afterLogin<DeleteServerCrashReportsRequestHandler>(&adminOnly),
        unserved(T::BasicPublicRoomPermissionsRequest, &allowed),
        unserved(T::SetBasicPublicRoomPermissionsRequest, &adminOnly),
        unserved(T::SetPersonalGlobalPermissionsRequest, &adminOnly),
        unserved(T::BasicPrivateRoomPermissionsRequest, &allowed),
        unserved(T::SetBasicPrivateRoomPermissionsRequest, &adminOnly),
        unserved(T::DirectoryServerOptionsRequest, &adminOnly),
        unserved(T::SetDirectoryServerOptionsRequest, &adminOnly),
        unserved(T::ServerSslOptionsRequest, &adminOnly),
        unserved(T::SetServerSslOptionsRequest, &adminOnly),
        unserved(T::PushNotificationOptionsRequest, &adminOnly),
        unserved(T::SetPushNotificationOptionsRequest, &adminOnly),
        unserved(T::TestPushNotificationRequest, &adminOnly),
        unserved(T::SmtpServerOptionsRequest, &adminOnly),
        unserved(T::SetSmtpServerOptionsRequest, &adminOnly),
        unserved(T::SendTestEmailRequest, &adminOnly),
        unserved(T::UserSelfRegistrationOptionsRequest, &adminOnly),
        unserved(T::SetUserSelfRegistrationOptionsRequest, &adminOnly),
    };
}

} // namespace network_message_processor_impl
