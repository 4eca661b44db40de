/*
 * Builds the chart synchronously in process() and hands it to a
 * CreateUsersToRoomsChartResponseTask on the global thread pool. The task's done signal brings the
 * response back to this handler, which finalizes it.
 */
#include "impl/handlers/UsersToRoomsChartRequestHandler.h"

#include "impl/handlers/CreateUsersToRoomsChartResponseTask.h"

#include "engine/UsersToRoomsChartBuilder.h"

#include <QThreadPool>

namespace network_message_processor_impl {

using namespace client_server_protocol;

void UsersToRoomsChartRequestHandler::process()
{
    auto *task = new CreateUsersToRoomsChartResponseTask(
            request(), engine::UsersToRoomsChartBuilder(userId(), engine()).build());
    // Connected before the task is started, so a fast task cannot emit done unseen. The lambda
    // copies the response into a new heap object for finalize().
    connect(task, &CreateUsersToRoomsChartResponseTask::done, this,
            [this](const UsersToRoomsChartResponse &response) {
                finalize(new UsersToRoomsChartResponse(response));
            });
    QThreadPool::globalInstance()->start(task, 0);
}

} // namespace network_message_processor_impl
