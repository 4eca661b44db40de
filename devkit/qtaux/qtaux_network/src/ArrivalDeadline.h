#pragma once

#include <QObject>

class GreenTimer;

// How long bytes that a peer has begun to send may take. Two bounds hold at
// once: silenceMillis without a byte ends the wait, whatever came before;
// and the whole must be there within graceMillis plus millisPerKiB for each
// KiB announced, never later than maxMillis after the start. Bytes of no
// announced length (a body streamed to disk) get graceMillis plus
// millisPerKiB for each KiB received so far, with the silence bound and no
// cap: a peer that keeps to 1 KiB/s on average is never cut off, one that
// bursts and then waits is.
struct ArrivalRules
{
    qint64 silenceMillis = 30000;
    qint64 graceMillis = 30000;
    qint64 millisPerKiB = 1000;
    qint64 maxMillis = 300000;

    // When bytes announced at start must all be there, counted from the start.
    qint64 wholeWithinMillis(qint64 announcedBytes) const;
};

// A deadline for bytes that must keep arriving, such as a request body or a
// frame a peer has begun, kept by ArrivalRules. The reader tells each
// arrival; it only counts and stamps the time, and the timer is looked at
// only when it runs out, so a fast peer costs nothing more.
//
// Time is Clock's monotonic time, on a GreenTimer. One thread.
//
//   auto *deadline = new ArrivalDeadline(ArrivalRules(), this);
//   connect(deadline, &ArrivalDeadline::expired, this, &Reader::onTooSlow);
//   deadline->start(announcedLength);     // a frame's header has come
//   deadline->arrived(bytesJustRead);     // on every read
//   deadline->stop();                     // the frame is whole
class ArrivalDeadline : public QObject
{
    Q_OBJECT

public:
    ArrivalDeadline(const ArrivalRules &rules, QObject *parent);

    const ArrivalRules &rules() const { return m_rules; }

    // Counts from now, for announcedBytes to come.
    void start(qint64 announcedBytes);
    // Counts from now, for bytes whose total is not known up front.
    void startStreaming();
    // Bytes came: the silence starts again.
    void arrived(qint64 bytes);
    void stop();
    bool isActive() const;
    // Whether the last expiry was for silence (else the whole came too late).
    bool wasSilent() const { return m_wasSilent; }

signals:
    void expired();

private:
    void begin(qint64 announcedBytes);
    qint64 endMillis() const;
    void onTimeout();

    const ArrivalRules m_rules;
    GreenTimer *m_timer;
    qint64 m_startMillis = 0;
    qint64 m_lastArrivalMillis = 0;
    // -1 while streaming.
    qint64 m_announcedBytes = -1;
    qint64 m_receivedBytes = 0;
    bool m_wasSilent = false;
};
