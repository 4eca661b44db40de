#pragma once

#include "messages/rooms/UsersToRoomsChartRequest.h"
#include "messages/rooms/UsersToRoomsChartResponse.h"

#include "summaries/UsersToRoomsChart.h"

#include <QObject>
#include <QRunnable>

namespace network_message_processor_impl {

// Checksums a requester's chart on the thread pool and answers with the
// chart, or with a null chart when the client's copy has the same checksum.
// Works on its own copies only; the pool deletes it after run().
class CreateUsersToRoomsChartResponseTask : public QObject, public QRunnable
{
    Q_OBJECT

public:
    CreateUsersToRoomsChartResponseTask(const client_server_protocol::UsersToRoomsChartRequest &request,
                                        const persistent_data_entities::UsersToRoomsChart &chart);

    void run() override;

signals:
    // Emitted on the pool thread; the receiver gets its own copy.
    void done(const client_server_protocol::UsersToRoomsChartResponse &response);

private:
    client_server_protocol::UsersToRoomsChartRequest m_request;
    persistent_data_entities::UsersToRoomsChart m_chart;
};

} // namespace network_message_processor_impl
