#include "impl/handlers/BroadcastTextMessageRequestHandler.h"

#include "messages/text_messages/BroadcastTextMessageResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

// Nothing is created and no one is told: answering NoError would make the
// sender believe the text went out.
client_server_protocol::Response *BroadcastTextMessageRequestHandler::handle()
{
    return new BroadcastTextMessageResponse(
            request().requestId(),
            ResponseError(QStringLiteral("The broadcast reached nobody: this server does not "
                                         "deliver text message broadcasts.")));
}

} // namespace network_message_processor_impl
