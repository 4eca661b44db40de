#include "impl/relays/SvcVideoFrameEventConfirmationCommandHandler.h"

#include "SvcVideoQualityManager.h"
#include "UserSession.h"

namespace network_message_processor_impl {

void SvcVideoFrameEventConfirmationCommandHandler::handle(const MessageType &message,
                                                          halvex_server_core::HalvexServer *,
                                                          halvex_server_core::UserSession *session,
                                                          tcp_connection::TcpConnection *)
{
    session->svcVideoQualityManager()->onFrameConfirmed(message.svcVideoFrameEventId(),
                                                        message.clientUtcTimestampInMillis());
}

} // namespace network_message_processor_impl
