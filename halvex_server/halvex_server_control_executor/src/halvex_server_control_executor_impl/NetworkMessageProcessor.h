#pragma once

#include <QObject>

namespace halvex_server_control_protocol {
class NetworkMessage;
}

namespace halvex_server_control_executor_impl {

class HalvexServerControlExecutorImpl;

// Carries out what the controlling host sends: answers the initial-info
// request, creates or updates the administrator account, logs errors.
class NetworkMessageProcessor : public QObject
{
    Q_OBJECT

public:
    explicit NetworkMessageProcessor(HalvexServerControlExecutorImpl *executor);

    void process(const halvex_server_control_protocol::NetworkMessage &message);

private:
    void answerServerInitialInfoRequest(const halvex_server_control_protocol::NetworkMessage &message);
    void createOrUpdateAdminAccount(const halvex_server_control_protocol::NetworkMessage &message);

    HalvexServerControlExecutorImpl *m_executor;
};

} // namespace halvex_server_control_executor_impl
