/*
 * Runs on the thread pool to answer a users-to-rooms chart request: it compares the chart's
 * checksum with the one the client sent and emits done with a response for the request's id.
 */
#include "impl/handlers/CreateUsersToRoomsChartResponseTask.h"

#include "ExecutionMonitor.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

CreateUsersToRoomsChartResponseTask::CreateUsersToRoomsChartResponseTask(
        const UsersToRoomsChartRequest &request, const persistent_data_entities::UsersToRoomsChart &chart)
    : m_request(request)
    , m_chart(chart)
{
    setAutoDelete(true);
}

void CreateUsersToRoomsChartResponseTask::run()
{
    ExecutionMonitor::execute([this] {
        // An empty checksum never matches: a client without a copy gets it all.
        const bool isCurrent = m_chart.checksum() == m_request.slaveChartChecksum();
        // A default-constructed chart in the response tells the client its copy is current;
        // otherwise the whole chart is sent.
        emit done(UsersToRoomsChartResponse(m_request.requestId(),
                                            isCurrent ? persistent_data_entities::UsersToRoomsChart()
                                                      : m_chart));
    });
}

} // namespace network_message_processor_impl

#include "moc_CreateUsersToRoomsChartResponseTask.cpp"
