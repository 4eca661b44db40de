#pragma once

#include "framework/Message.h"
#include "messages/connection/PingCodecs.h"

namespace client_server_protocol {

// Latency and jitter of the sessions of the users around the requester, one
// score per session; the text form shows one pair per score.
class PingScoresResponse : public ResponseWithoutErrorEntryMessage<
                               PingScoresResponse, NetworkMessageType::PingScoresResponse,
                               Field<"m_pingScores", PackedPingScoresEntry, AsPairPerEntry>>
{
public:
    using Message::Message;
    const PingScoresByUserId &pingScores() const { return value<"m_pingScores">(); }
};

} // namespace client_server_protocol
