/*
 * Answers a crash report deletion request by asking the application logger to delete its crash
 * reports.
 */
#include "impl/handlers/DeleteServerCrashReportsRequestHandler.h"

#include "messages/server_administration/DeleteServerCrashReportsResponse.h"

#include "ApplicationLogger.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *DeleteServerCrashReportsRequestHandler::handle()
{
    ApplicationLogger::instance()->deleteCrashReports();
    // Built with an empty error once the call returns.
    return new DeleteServerCrashReportsResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
