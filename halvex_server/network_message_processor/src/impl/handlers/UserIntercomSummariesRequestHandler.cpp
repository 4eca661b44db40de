/*
 * Answers an intercom summaries request with one summary per user id that roomMateIds gives for
 * the requester. Summaries appear in the order of that id list.
 */
#include "impl/handlers/UserIntercomSummariesRequestHandler.h"

#include "impl/handlers/RoomMates.h"

#include "messages/sessions/UserIntercomSummariesResponse.h"

#include "HalvexServer.h"
#include "IntercomSummaryManager.h"

#include "engine/Engine.h"

#include "intercom/UserIntercomSummary.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *UserIntercomSummariesRequestHandler::handle()
{
    QList<persistent_data_entities::UserIntercomSummary> summaries;
    // Each mate id costs one lookup in the server's intercom summary manager. An empty mate list
    // yields a response with no summaries.
    for (qint64 mateId : roomMateIds(engine(), userId()))
        summaries.append(server()->intercomSummaryManager()->userIntercomSummaryOfUser(mateId));
    return new UserIntercomSummariesResponse(request().requestId(), summaries);
}

} // namespace network_message_processor_impl
