#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks the server to crash on purpose, to test crash reporting: 0 crashes
// the handling thread, 1 a newly started one. Whatever the body holds, the
// request is valid: what cannot be read is 0.
class SimulateServerCrashRequest
    : public RequestMessage<SimulateServerCrashRequest,
                            NetworkMessageType::SimulateServerCrashRequest,
                            Field<"m_crashThreadType", Int8Entry>>
{
public:
    using Message::Message;
    qint8 crashThreadType() const { return value<"m_crashThreadType">(); }

    static SimulateServerCrashRequest fromArgs(const ArgList &args);
};

} // namespace client_server_protocol
