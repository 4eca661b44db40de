/*
 * Keeps the server's calls in memory as a list and carries their signalling between sessions.
 * startCall rings every session of the callee, by an event over its live connection or otherwise
 * by a VoIP push, and keeps the call only if some device was reached. acceptCall and endCall check
 * that the acting user is a party, move the call from Ringing to Accepted or Ended, and tell the
 * other sessions why. A one-second timer ends calls left ringing past ringingTimeoutMillis and
 * then drops ended ones, so an ended call can still be found until the next tick.
 */
#include "CallManager.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "CallPushNotification.h"
#include "PushNotificationSender.h"

#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "messages/calls/CallAcceptedEvent.h"
#include "messages/calls/CallEndedEvent.h"
#include "messages/calls/IncomingCallEvent.h"
#include "messages/sessions/UserSessionIdHash.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"

#include <QDebug>

namespace halvex_server_core {

using client_server_protocol::CallAcceptedEvent;
using client_server_protocol::CallEndedEvent;
using client_server_protocol::CallEndReason;
using client_server_protocol::IncomingCallEvent;
using persistent_data_entities::ClientType;

namespace {

// A call id is the caller's choice and may be of any length: a line shows at
// most the first maxLoggedIdSize bytes of one, then its size.
QString hex(const QByteArray &bytes)
{
    // For example, a 100-byte id logs as its first 64 bytes (128 hex digits) followed by "... (100
    // bytes)", while an id of 64 bytes or fewer is shown whole.
    if (bytes.size() <= CallManager::maxLoggedIdSize)
        return QString::fromLatin1(bytes.toHex());
    return QString::fromLatin1(bytes.first(CallManager::maxLoggedIdSize).toHex())
            + QStringLiteral("... (") + QString::number(bytes.size()) + QStringLiteral(" bytes)");
}

// The connection bound last to the session, or null.
tcp_connection::TcpConnection *connectionOf(HalvexServer *server, const QByteArray &userSessionId)
{
    // An empty id, such as the callee's before acceptance, matches no connection.
    if (userSessionId.isEmpty())
        return nullptr;
    const tcp_connection::TcpConnectionList connections
            = server->tcpConnectionPool()->connectionsByUserSessionId(userSessionId);
    return connections.isEmpty() ? nullptr : connections.first();
}

} // namespace

CallManager::CallManager(HalvexServer *server)
    : QObject(server)
    , m_server(server)
    , m_timer(new GreenTimer(this))
{
    // Calls that timed out are ended first, and removal then clears calls ended by clients since
    // the last tick.
    connect(m_timer, &GreenTimer::timeout, this, [this] {
        endUnansweredCalls();
        removeEndedCalls();
    });
    m_timer->setInterval(1000);
    m_timer->start();
}

bool CallManager::startCall(UserSession *callerSession, const QByteArray &callId, qint64 roomId,
                            qint64 calleeUserId)
{
    qDebug().noquote() << "Start call request received"
                       << "\n  callId: " << hex(callId) << "\n  caller: "
                       << callerSession->userId() << ", session: "
                       << hex(callerSession->userSessionIdHash()) << "\n  callee: " << calleeUserId;
    const Call *existing = findCall(callId);
    // Only an id held by a ringing or accepted call is refused.
    if (existing && existing->state() != CallState::Ended) {
        qWarning().noquote() << "Call id already in use; the call is refused"
                             << "\n  callId: " << hex(callId);
        return false;
    }
    // The call is built before ringing because the events and pushes read its fields, but it is
    // not stored yet.
    const Call call(callId, roomId, {callerSession->userId(), callerSession->userSessionId()},
                    calleeUserId, Clock::current().utcMillis());
    bool isAnyDeviceReached = false;
    for (UserSession *session : m_server->userSessionPool()->userSessionsByUserId(calleeUserId))
        isAnyDeviceReached = sendIncomingCallEvent(call, session) || isAnyDeviceReached;
    // A call that reached nobody is not stored, so later accept or end requests for it find
    // nothing.
    if (isAnyDeviceReached)
        m_calls.append(call);
    return isAnyDeviceReached;
}

bool CallManager::acceptCall(UserSession *session, const QByteArray &callId)
{
    qDebug().noquote() << "Accept call request received"
                       << "\n  callId: " << hex(callId) << "\n  callee: " << session->userId()
                       << ", session: " << hex(session->userSessionIdHash());
    Call *call = findCall(callId);
    if (!call)
        return false;
    if (session->userId() != call->callee().userId) {
        qWarning().noquote() << "Call accept refused: not the callee"
                             << "\n  callId: " << hex(callId) << "\n  userId: " << session->userId();
        return false;
    }
    // Only a ringing call changes here; without sending anything, an accepted call returns true
    // again and an ended one returns false.
    if (call->state() == CallState::Ringing) {
        // The caller is told first; if the caller's session has no connection, the call ends and
        // false is returned.
        if (!sendCallAcceptedEvent(*call)) {
            // The caller cannot be told: the call is over.
            call->end();
        } else {
            // Every other session of the callee stops ringing, and the accepting session is left
            // out by its id.
            sendCallEndedEventToUser(session->userId(), callId, CallEndReason::AnsweredElsewhere,
                                     session->userSessionId());
            call->accept(session->userSessionId());
        }
    }
    return call->state() == CallState::Accepted;
}

void CallManager::endCall(UserSession *session, const QByteArray &callId)
{
    qDebug().noquote() << "End call command received"
                       << "\n  callId: " << hex(callId) << "\n  userId: " << session->userId()
                       << ", session: " << hex(session->userSessionIdHash());
    Call *call = findCall(callId);
    if (!call) {
        qDebug().noquote() << "Call not found" << "\n  callId: " << hex(callId);
        return;
    }
    // Either party may end the call, from whichever of its sessions sends the request.
    const bool isCaller = session->userId() == call->caller().userId;
    if (!isCaller && session->userId() != call->callee().userId) {
        qWarning().noquote() << "Call end refused: not a party of the call"
                             << "\n  callId: " << hex(callId) << "\n  userId: " << session->userId();
        return;
    }
    switch (call->state()) {
    case CallState::Ringing:
        endRingingCall(*call, session);
        break;
    case CallState::Accepted:
        // Only the other party's bound session hears of it; the ender's own other sessions are not
        // told.
        sendCallEndedEvent(isCaller ? call->callee().userSessionId : call->caller().userSessionId,
                           callId, CallEndReason::RemoteEnded);
        call->end();
        break;
    case CallState::Ended:
        break;
    }
}

// This is a linear search, and the returned pointer leads into m_calls, so it must not be kept
// across a change to the list.
Call *CallManager::findCall(const QByteArray &callId)
{
    for (Call &call : m_calls) {
        if (call.callId() == callId)
            return &call;
    }
    return nullptr;
}

bool CallManager::sendIncomingCallEvent(const Call &call, UserSession *session)
{
    // A session with a connection gets the event at once; a session without one falls back to a
    // push.
    tcp_connection::TcpConnection *connection = connectionOf(m_server, session->userSessionId());
    if (!connection)
        return sendIncomingCallPushNotification(call, session);
    connection->sendToClient(IncomingCallEvent(call.callId(), call.roomId(), call.caller().userId));
    qDebug().noquote() << "Incoming call event sent"
                       << "\n  callId: " << hex(call.callId()) << "\n  caller: "
                       << call.caller().userId << ", session: "
                       << hex(client_server_protocol::userSessionIdHash(call.caller().userSessionId))
                       << "\n  callee: " << session->userId()
                       << ", session: " << hex(session->userSessionIdHash());
    return true;
}

// A phone that no push can reach does not count as rung: a call that rings
// nowhere else is then refused, and the caller hears so at once.
bool CallManager::sendIncomingCallPushNotification(const Call &call, UserSession *session)
{
    // If there is no VoIP token, no sender, or a sender that cannot serve this client type and
    // signing, nothing is sent.
    const QString token = session->effectiveVoIpDeviceToken();
    PushNotificationSender *sender = m_server->pushNotificationSender();
    if (token.isEmpty() || !sender
        || !sender->canReach(session->clientType(),
                             session->isClientSignedByProductionCertificate()))
        return false;
    sender->sendCallPushNotification(CallPushNotification::create(
            session->clientType(), m_server->engine(), token, call.callId(), call.roomId(),
            call.caller().userId, call.callee().userId,
            session->isClientSignedByProductionCertificate(),
            session->pushNotificationEncryptionKey()));
    qDebug().noquote() << "Incoming call push sent"
                       << "\n  callId: " << hex(call.callId()) << "\n  callee: "
                       << session->userId() << ", session: " << hex(session->userSessionIdHash());
    return true;
}

bool CallManager::sendCallAcceptedEvent(const Call &call)
{
    // Returns false when the caller's session has no live connection.
    tcp_connection::TcpConnection *connection = connectionOf(m_server, call.caller().userSessionId);
    if (!connection)
        return false;
    connection->sendToClient(CallAcceptedEvent(call.callId()));
    qDebug().noquote() << "Call accepted event sent"
                       << "\n  callId: " << hex(call.callId()) << "\n  caller: "
                       << call.caller().userId << "\n  callee: " << call.callee().userId;
    return true;
}

void CallManager::sendCallEndedEvent(const QByteArray &userSessionId, const QByteArray &callId,
                                     CallEndReason reason)
{
    tcp_connection::TcpConnection *connection = connectionOf(m_server, userSessionId);
    // Session ids are secrets: logs name sessions by their hash.
    const QString sessionText = hex(client_server_protocol::userSessionIdHash(userSessionId));
    // Without a connection the event is lost; it is logged, not retried.
    if (!connection) {
        qWarning().noquote() << "Unable to send CallEndedEvent (connection not found)"
                             << "\n  callId:  " << hex(callId) << "\n  reason:  " << reason.name()
                             << "\n  session: " << sessionText;
        return;
    }
    connection->sendToClient(CallEndedEvent(callId, reason));
    qDebug().noquote() << "Call ended event sent"
                       << "\n  callId:  " << hex(callId) << "\n  reason:  " << reason.name()
                       << "\n  session: " << sessionText;
}

void CallManager::sendCallEndedEventToUser(qint64 userId, const QByteArray &callId,
                                           CallEndReason reason,
                                           const QByteArray &exceptUserSessionId)
{
    // With the default empty except-id, every session of the user whose id is not empty is told.
    for (UserSession *session : m_server->userSessionPool()->userSessionsByUserId(userId)) {
        if (session->userSessionId() != exceptUserSessionId)
            sendCallEndedEvent(session->userSessionId(), callId, reason);
    }
}

void CallManager::endRingingCall(Call &call, UserSession *session)
{
    // If the caller cancels, ringing stops on every callee session; if the callee declines,
    // ringing stops on its other sessions and the caller is told.
    if (session->userId() == call.caller().userId) {
        sendCallEndedEventToUser(call.callee().userId, call.callId(), CallEndReason::Canceled);
    } else {
        sendCallEndedEventToUser(session->userId(), call.callId(),
                                 CallEndReason::DeclinedElsewhere, session->userSessionId());
        sendCallEndedEvent(call.caller().userSessionId, call.callId(), CallEndReason::Declined);
    }
    // The call is marked ended in place, and the next timer tick removes it.
    call.end();
}

void CallManager::endUnansweredCalls()
{
    const qint64 now = Clock::current().utcMillis();
    // i advances only past kept calls, because removeAt shifts the next call into slot i.
    for (qsizetype i = 0; i < m_calls.size();) {
        const Call &call = m_calls[i];
        // For example, a call started at 1000 with the 60000 timeout is kept up to now = 61000 and
        // ended from 61001 on.
        if (call.state() != CallState::Ringing
            || call.startedUtcMillis() + ringingTimeoutMillis >= now) {
            ++i;
            continue;
        }
        // Both sides are told before the call is removed, and the call is removed without passing
        // through Ended.
        sendCallEndedEvent(call.caller().userSessionId, call.callId(), CallEndReason::Unanswered);
        sendCallEndedEventToUser(call.callee().userId, call.callId(), CallEndReason::Unanswered);
        m_calls.removeAt(i);
    }
}

void CallManager::removeEndedCalls()
{
    m_calls.removeIf([](const Call &call) { return call.state() == CallState::Ended; });
}

} // namespace halvex_server_core

#include "moc_CallManager.cpp"
