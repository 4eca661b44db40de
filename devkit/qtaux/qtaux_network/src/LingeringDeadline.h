#pragma once

#include <QHostAddress>
#include <QObject>

class ArrivalDeadline;

// How long a connection closed in stages lingers once its sending side is
// shut: until its peer closes, for silenceMillis without a byte from the
// peer, or for totalMillis in all, whichever comes first. A total of 0: the
// connection is closed at once, as by a plain close.
struct LingeringRules
{
    qint64 silenceMillis = 0;
    qint64 totalMillis = 0;

    bool lingers() const { return totalMillis > 0; }
};

// The wait of one connection that lingers. A connection closed while its
// peer is still sending is reset by the system if unread bytes wait in it,
// and the reset destroys what the peer has not read yet, the last answer
// too; so its owner closes in stages (the tear-down of RFC 9112, section
// 9.6): the answer is written out, the sending side shut, and what the
// peer still sends read and dropped, each arrival told here, until the peer
// closes or this deadline expires. At a bound it tells of the connection in
// a log line (a few a minute, each with the count since the start, for the
// connections of every thread together) and emits expired, once. The
// owner then closes the connection without a reset: a peer still reading
// the answer gets the rest of it from the system.
//
// Time is Clock's monotonic time, on a GreenTimer. One thread.
//
//   auto *deadline = new LingeringDeadline(rules, socket->peerAddress(), this);
//   connect(deadline, &LingeringDeadline::expired, this, &Closer::onLingeredEnough);
//   deadline->arrived(bytesDropped); // on every read
class LingeringDeadline : public QObject
{
    Q_OBJECT

public:
    static constexpr int linesPerWindow = 5;
    static constexpr qint64 windowMillis = 60000;

    // Counts from now; the rules linger.
    LingeringDeadline(const LingeringRules &rules, const QHostAddress &peer, QObject *parent);

    // For the owner at a bound, right before it closes the descriptor: the
    // bytes that wait unread in the system are dropped, since a close with
    // them there is a reset, which would destroy what the system still holds
    // for the peer. What comes after the close is the system's to answer.
    static void dropUnreadBytes(qintptr descriptor);

    // Bytes came and were dropped: the silence starts again.
    void arrived(qint64 bytes);
    // The peer closed: nothing expires any more.
    void stop();

signals:
    void expired();

private:
    void onExpired();

    const LingeringRules m_rules;
    const QHostAddress m_peer;
    ArrivalDeadline *m_deadline;
    qint64 m_droppedBytes = 0;
};
