#pragma once

#include <QByteArray>

namespace halvex_server_core {

// One side of a call: the user and the session that speaks for it.
struct CallParticipant
{
    qint64 userId = 0;
    // The callee's is empty until the call is accepted.
    QByteArray userSessionId;
};

enum class CallState { Ringing = 0, Accepted = 1, Ended = 2 };

// A one-to-one call, keyed by the id that the caller's client chose.
class Call
{
public:
    Call(const QByteArray &callId, qint64 roomId, const CallParticipant &caller,
         qint64 calleeUserId, qint64 startedUtcMillis);

    const QByteArray &callId() const { return m_callId; }
    qint64 startedUtcMillis() const { return m_startedUtcMillis; }
    CallState state() const { return m_state; }
    qint64 roomId() const { return m_roomId; }
    const CallParticipant &caller() const { return m_caller; }
    const CallParticipant &callee() const { return m_callee; }

    // Only a ringing call can be accepted; it records the answering session.
    void accept(const QByteArray &userSessionId);
    void end() { m_state = CallState::Ended; }

private:
    QByteArray m_callId;
    qint64 m_startedUtcMillis;
    CallState m_state = CallState::Ringing;
    qint64 m_roomId;
    CallParticipant m_caller;
    CallParticipant m_callee;
};

} // namespace halvex_server_core
