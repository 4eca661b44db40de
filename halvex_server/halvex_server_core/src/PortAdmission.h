#pragma once

#include "PortAdmissionLimits.h"

#include "ConnectionAdmission.h"

#include "prime/LogLineBudget.h"

#include <QObject>

class AdmissionTicket;
class QHostAddress;
class QTcpSocket;

namespace halvex_server_core {

// Keeps the TLS port's descriptors for the clients that prove who they are.
// Every accepted socket is admitted or refused at once (ConnectionAdmission
// under PortAdmissionLimits, sources by peerSourceKey). An admitted one gets
// an AdmissionTicket, a child of the socket, which its holders carry on
// every face until it logs in or authenticates (a binary connection binds
// a session; an HTTP connection brings valid credentials or logs in through
// the Web API; a WebSocket upgrade is accepted for its session) and give
// back then, or which goes with it when it ends. The ticket also keeps its
// deadlines before authentication.
//
// A refused socket is the caller's to close. An evicted one is ended
// through its ticket, the way its holder ends it. Refusals and evictions
// are counted and logged, a few lines a minute at most. Main thread only.
class PortAdmission : public QObject
{
    Q_OBJECT

public:
    PortAdmission(const PortAdmissionLimits &limits, qint64 openFilesLimit, QObject *parent);

    // A socket just accepted: its ticket, or null when its source holds its
    // bound already (the caller then closes the socket).
    AdmissionTicket *admit(QTcpSocket *socket);
    // A face holds at most cap connections: unless the operator set it, the
    // bound per source is no more than an eighth of it.
    void fitFaceCap(int cap);
    // No descriptor was left for a connection: the one that has waited
    // longest to log in makes room.
    void onDescriptorsExhausted();
    void logLimits() const;

    const ConnectionAdmission::Limits &limits() const { return m_admission.limits(); }
    int unauthenticatedCount() const { return m_admission.count(); }
    int unauthenticatedCountOf(const QHostAddress &address) const;
    qint64 refusedCount() const { return m_admission.refusedCount(); }
    qint64 evictedCount() const { return m_admission.evictedCount(); }

private:
    void evict(AdmissionTicket *ticket);
    void logRefusal(const QHostAddress &address);

    PortAdmissionLimits m_limits;
    qint64 m_openFilesLimit;
    int m_smallestFaceCap = 0;
    ConnectionAdmission m_admission;
    LogLineBudget m_refusalLog;
    LogLineBudget m_evictionLog;
};

} // namespace halvex_server_core
