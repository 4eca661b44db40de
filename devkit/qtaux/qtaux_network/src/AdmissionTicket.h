#pragma once

#include "ConnectionSlot.h"

#include <functional>

class GreenTimer;

// A connection's place among the connections of a port that have not
// proved who they are (ConnectionAdmission keeps the count): taken when the
// connection is accepted, as a child of its socket, and carried from holder
// to holder with it. Another object may come to stand for the connection
// (passTo), on the same thread: a ticket stays on the thread it was taken
// on, and whoever moves its holder to another passes it on first. It is
// given back when the connection logs in or authenticates (giveBackOf), or
// when its holder goes, whichever comes first.
//
// The waits before authentication are the ticket's, whatever stage the
// connection is in: each stage says until when the connection may take
// (setDeadline, on Clock's monotonic time), and what happens then; by
// default the connection is ended. Ending it (at a deadline, or when the
// admission evicts it) is the holder's abort: the socket's, unless the
// holder that took the ticket said otherwise. The holder then learns of the
// end as of any other and goes, and the ticket with it.
//
//   AdmissionTicket *ticket = AdmissionTicket::of(socket);
//   ticket->setDeadline(now + 10000);
//   ...
//   AdmissionTicket::giveBackOf(socket); // it logged in
class AdmissionTicket : public ConnectionSlot
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit AdmissionTicket(QObject *socket);

    // The holder's ticket, or null when it holds none (any more).
    static AdmissionTicket *of(const QObject *holder);
    // The holder's connection proved who it is.
    static void giveBackOf(const QObject *holder);

    // From now on the holder stands for the connection, and end ends it.
    void passTo(QObject *holder, Action end);
    // Until then (Clock's monotonic time) and no longer the connection
    // waits for its next stage; past it, onExpired runs (by default the
    // connection is ended). In place of an earlier deadline.
    void setDeadline(qint64 untilMillis, Action onExpired = {});
    void clearDeadline();
    // Ends the connection the holder's way; its deadline is over.
    void endConnection();

private:
    void onDeadline();

    Action m_end;
    Action m_onExpired;
    // Made at the first deadline.
    GreenTimer *m_deadline = nullptr;
};
