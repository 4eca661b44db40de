/*
 * Holds one call's parties and state; a call starts in Ringing, and its callee gets a session only
 * through accept.
 */
#include "Call.h"

namespace halvex_server_core {

Call::Call(const QByteArray &callId, qint64 roomId, const CallParticipant &caller,
           qint64 calleeUserId, qint64 startedUtcMillis)
    : m_callId(callId)
    , m_startedUtcMillis(startedUtcMillis)
    , m_roomId(roomId)
    , m_caller(caller)
    , m_callee {calleeUserId, QByteArray()}
{
}

void Call::accept(const QByteArray &userSessionId)
{
    // A second accept, or an accept after the call ended, changes nothing, so the first answering
    // session stays recorded.
    if (m_state != CallState::Ringing)
        return;
    m_state = CallState::Accepted;
    m_callee.userSessionId = userSessionId;
}

} // namespace halvex_server_core
