/*
 * Crashes the server on purpose, either in the current thread or in a new thread, chosen by the
 * request's crash thread type. It then answers.
 */
#include "impl/handlers/SimulateServerCrashRequestHandler.h"

#include "messages/server_administration/SimulateServerCrashResponse.h"

#include "ExecutionMonitor.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

namespace {

// These are the two crash thread type values that the request can carry.
constexpr qint8 crashInMainThread = 0;
constexpr qint8 crashInNewThread = 1;

} // namespace

void SimulateServerCrashRequestHandler::process()
{
    if (request().crashThreadType() == crashInMainThread)
        ExecutionMonitor::simulateCrashInCurrentThread();
    if (request().crashThreadType() == crashInNewThread)
        ExecutionMonitor::simulateCrashInNewThread();
    // Reached after a crash in a new thread, or for any other type value, which crashes nothing
    // and only answers.
    finalize(new SimulateServerCrashResponse(request().requestId(), ResponseError()));
}

} // namespace network_message_processor_impl
