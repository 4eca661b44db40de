#pragma once

#include <QObject>

#include <optional>

// A timer shaped like QTimer that owns no system timer: all GreenTimers of a
// thread are driven by that thread's GreenTimerContext, one 50 ms tick. A
// timer fires at the first tick after its deadline, never inside start().
// Arm, stop, query and destroy it on its thread. Moved to another thread
// while armed, it keeps its deadline there, armed once that thread's event
// loop runs.
class GreenTimer : public QObject
{
    Q_OBJECT

public:
    explicit GreenTimer(QObject *parent = nullptr);
    ~GreenTimer() override;

    // Stored only: an armed timer keeps its deadline until armed again.
    void setInterval(qint64 millis) { m_interval = millis; }
    qint64 interval() const { return m_interval; }
    void setSingleShot(bool singleShot) { m_isSingleShot = singleShot; }
    bool isSingleShot() const { return m_isSingleShot; }

    // Arms (or re-arms) the timer one interval from now.
    void start();
    void startWithInterval(qint64 millis);
    void stop();
    bool isActive() const;

signals:
    void timeout();

protected:
    bool event(QEvent *event) override;

private:
    friend class GreenTimerContext;
    // A repeating timer re-arms itself before its handlers run, so they may
    // stop or restart it.
    void onContextTimeout();
    void leaveThread();
    void armAfterMove();

    qint64 m_interval = 0;
    bool m_isSingleShot = false;
    // The deadline of a timer that moved while armed, until its new thread
    // arms it; it counts as armed meanwhile.
    std::optional<qint64> m_movedDeadline;
};
