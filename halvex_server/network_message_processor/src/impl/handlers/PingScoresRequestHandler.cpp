/*
 * Answers with a latency and jitter score for each room-mate session that still has a TCP
 * connection, built from the round-trip times that session keeps.
 */
#include "impl/handlers/PingScoresRequestHandler.h"

#include "impl/handlers/RoomMates.h"

#include "messages/connection/PingScoresResponse.h"

#include "HalvexServer.h"
#include "UserSession.h"

#include "TcpConnectionPool.h"

#include "measurements/PingScore.h"

#include <cstdlib>

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::PingScore;

namespace {

// The mean of the samples and the mean change between neighbours.
PingScore pingScoreOf(const QList<qint16> &samples)
{
    if (samples.isEmpty())
        return PingScore(0, 0);
    qint64 sum = 0;
    qint64 changes = 0;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        sum += samples.at(i);
        if (i > 0)
            changes += std::abs(samples.at(i) - samples.at(i - 1));
    }
    // Both means use integer division. Samples 10, 14, 12 give a sum of 36 and a mean of 12; their
    // changes, 4 and 2, give a jitter of 6 / 2 = 3. A single sample gives a jitter of 0.
    const qint64 n = samples.size();
    return PingScore(qint16(sum / n), qint16(n > 1 ? changes / (n - 1) : 0));
}

} // namespace

Response *PingScoresRequestHandler::handle()
{
    PingScoresByUserId scores;
    for (const halvex_server_core::UserSession *session : roomMateSessions(server(), userId())) {
        // Sessions without a live connection are left out of the answer.
        if (server()->tcpConnectionPool()->connectionsByUserSessionId(session->userSessionId()).isEmpty())
            continue;
        scores.insert(session->userId(), pingScoreOf(session->pingRoundTripTimes()));
    }
    return new PingScoresResponse(request().requestId(), scores);
}

} // namespace network_message_processor_impl
