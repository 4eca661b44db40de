/*
 * Lists the request rows for server administration, each wrapped by afterLogin with a check of
 * either allowed or adminOnly. Reading the three basic permission sets for global, public room and
 * private room is allowed. Every setter is adminOnly. So are the directory, SSL, push, SMTP and
 * self-registration options, the crash reports and the test email and push requests.
 */
#include "impl/RequestRows.h"
#include "impl/handlers/SetPersonalGlobalPermissionsRequestHandler.h"
#include "impl/handlers/BasicPermissionsRequestHandlers.h"
#include "impl/handlers/DirectoryServerOptionsRequestHandler.h"
#include "impl/handlers/SendTestEmailRequestHandler.h"
#include "impl/handlers/ServerOptionRequestHandlers.h"
#include "impl/handlers/ServerSslOptionsRequestHandler.h"
#include "impl/handlers/SetDirectoryServerOptionsRequestHandler.h"
#include "impl/handlers/SetServerSslOptionsRequestHandler.h"
#include "impl/handlers/TestPushNotificationRequestHandler.h"

#include "impl/handlers/DeleteServerCrashReportsRequestHandler.h"
#include "impl/handlers/ServerCrashReportsRequestHandler.h"

namespace network_message_processor_impl {

QList<RequestRow> administrationRows()
{
    // Each allowed getter here has an adminOnly setter. A new pair of handlers needs its check
    // chosen for each half separately.
    return {
        afterLogin<BasicGlobalPermissionsRequestHandler>(&allowed),
        afterLogin<SetBasicGlobalPermissionsRequestHandler>(&adminOnly),
        afterLogin<BasicPublicRoomPermissionsRequestHandler>(&allowed),
        afterLogin<SetBasicPublicRoomPermissionsRequestHandler>(&adminOnly),
        afterLogin<SetPersonalGlobalPermissionsRequestHandler>(&adminOnly),
        afterLogin<BasicPrivateRoomPermissionsRequestHandler>(&allowed),
        afterLogin<SetBasicPrivateRoomPermissionsRequestHandler>(&adminOnly),
        afterLogin<DirectoryServerOptionsRequestHandler>(&adminOnly),
        afterLogin<SetDirectoryServerOptionsRequestHandler>(&adminOnly),
        afterLogin<ServerSslOptionsRequestHandler>(&adminOnly),
        afterLogin<SetServerSslOptionsRequestHandler>(&adminOnly),
        afterLogin<PushNotificationOptionsRequestHandler>(&adminOnly),
        afterLogin<SetPushNotificationOptionsRequestHandler>(&adminOnly),
        afterLogin<TestPushNotificationRequestHandler>(&adminOnly),
        afterLogin<SmtpServerOptionsRequestHandler>(&adminOnly),
        afterLogin<SetSmtpServerOptionsRequestHandler>(&adminOnly),
        afterLogin<ServerCrashReportsRequestHandler>(&adminOnly),
        afterLogin<DeleteServerCrashReportsRequestHandler>(&adminOnly),
        afterLogin<SendTestEmailRequestHandler>(&adminOnly),
        afterLogin<UserSelfRegistrationOptionsRequestHandler>(&adminOnly),
        afterLogin<SetUserSelfRegistrationOptionsRequestHandler>(&adminOnly),
    };
}

} // namespace network_message_processor_impl
