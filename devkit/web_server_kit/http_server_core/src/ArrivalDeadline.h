#pragma once

#include <QObject>

#include <functional>

class GreenTimer;

// A deadline for bytes that must keep arriving, such as a request body or a
// frame a peer has begun: graceMillis after start(), extended by
// millisPerKiB for each KiB received since. A peer that keeps to 1 KiB/s on
// average never meets it; one that trickles slower, or stops, does.
//
// Time is Clock's monotonic time; the byte count is asked for only when the
// timer runs out, so counting costs the reader nothing. One thread.
class ArrivalDeadline : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 millisPerKiB = 1000;

    explicit ArrivalDeadline(qint64 graceMillis, QObject *parent);

    // Counts from now; bytesReceived tells how many have arrived since.
    void start(std::function<qint64()> bytesReceived);
    void stop();
    bool isActive() const;

signals:
    void expired();

private:
    void onTimeout();

    const qint64 m_graceMillis;
    GreenTimer *m_timer;
    qint64 m_startMillis = 0;
    std::function<qint64()> m_bytesReceived;
};
