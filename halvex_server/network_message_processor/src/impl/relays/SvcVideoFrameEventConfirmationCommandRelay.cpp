/*
 * Passes the confirmed frame id and the client's timestamp to the sender session's video quality
 * manager. Nothing is sent back or relayed to others.
 */
#include "impl/relays/Relays.h"

#include "SvcVideoQualityManager.h"
#include "UserSession.h"

namespace network_message_processor_impl {

void relay(const client_server_protocol::SvcVideoFrameEventConfirmationCommand &message,
           const RelayContext &from)
{
    from.session->svcVideoQualityManager()->onFrameConfirmed(message.svcVideoFrameEventId(),
                                                             message.clientUtcTimestampInMillis());
}

} // namespace network_message_processor_impl
