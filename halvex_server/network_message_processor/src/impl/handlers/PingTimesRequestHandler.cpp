/*
 * Answers with the latest round-trip times of each room-mate session, at most the asked count per
 * session.
 */
#include "impl/handlers/PingTimesRequestHandler.h"

#include "impl/handlers/RoomMates.h"

#include "messages/connection/PingTimesResponse.h"

#include "UserSession.h"

#include "measurements/PingTimes.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *PingTimesRequestHandler::handle()
{
    persistent_data_entities::PingTimes pingTimes;
    const int maxCount = qMax(0, request().maxPingTimesCount());
    for (const halvex_server_core::UserSession *session : roomMateSessions(server(), userId())) {
        const QList<qint16> &samples = session->pingRoundTripTimes();
        // A negative count is first clamped to 0. With 5 samples and a count of 3, mid(2) keeps
        // the last three; a count of 0 gives an empty list, and a larger count gives the whole
        // list.
        pingTimes.insert(session->userId(), samples.mid(qMax<qsizetype>(0, samples.size() - maxCount)));
    }
    return new PingTimesResponse(request().requestId(), pingTimes);
}

} // namespace network_message_processor_impl
