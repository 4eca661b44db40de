#pragma once

#include "Call.h"

#include "enumerations/ClientType.h"
#include "messages/calls/CallEndReason.h"

#include <QList>
#include <QObject>

class GreenTimer;

namespace halvex_server_core {

class HalvexServer;
class UserSession;

// Sets up one-to-one calls: rings every device of the callee (a phone
// without a connection by a call push, when a push can reach it), tells the caller of the answer and
// the callee's other devices that the call was taken or declined elsewhere,
// and ends calls nobody answers within a minute. The media do not pass here;
// calls live in memory only.
//
// Only the callee's user may accept a ringing call, only the caller's and
// the callee's users may end or decline it, and a call id already in use is
// refused: a third user cannot take over or break up somebody's call.
class CallManager : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 ringingTimeoutMillis = 60000;
    // The most bytes of an id that a log line shows in hexadecimal.
    static constexpr qsizetype maxLoggedIdSize = 64;

    explicit CallManager(HalvexServer *server);

    // True when at least one device of the callee was reached; only then is
    // the call kept.
    bool startCall(UserSession *callerSession, const QByteArray &callId, qint64 roomId,
                   qint64 calleeUserId);
    // True when the call is accepted afterwards.
    bool acceptCall(UserSession *session, const QByteArray &callId);
    void endCall(UserSession *session, const QByteArray &callId);

private:
    Call *findCall(const QByteArray &callId);
    bool sendIncomingCallEvent(const Call &call, UserSession *session);
    bool sendIncomingCallPushNotification(const Call &call, UserSession *session);
    bool sendCallAcceptedEvent(const Call &call);
    void sendCallEndedEvent(const QByteArray &userSessionId, const QByteArray &callId,
                            client_server_protocol::CallEndReason reason);
    void sendCallEndedEventToUser(qint64 userId, const QByteArray &callId,
                                  client_server_protocol::CallEndReason reason,
                                  const QByteArray &exceptUserSessionId = QByteArray());
    void endRingingCall(Call &call, UserSession *session);
    void endUnansweredCalls();
    void removeEndedCalls();

    HalvexServer *m_server;
    QList<Call> m_calls;
    GreenTimer *m_timer;
};

} // namespace halvex_server_core
