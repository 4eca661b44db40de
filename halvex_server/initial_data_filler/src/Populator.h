#pragma once

#include <QObject>

class GreenTimer;

namespace initial_data_filler_impl {

class TestDataFillerContext;

// One stage of the test-data chain. It works in short steps from the event
// loop, so that the server serves clients while the data grows, and every
// step sees the data of the steps before it. When its work is done it emits
// done() once and deletes itself later.
class Populator : public QObject
{
    Q_OBJECT

public:
    // Refuses a second call with the critical line "Already started".
    void startAndDeleteLaterWhenDone();

signals:
    void done();

protected:
    enum class Pacing {
        // Steps on the thread's green-timer ticks, at most one per tick.
        TimerInterval,
        // One step per turn of the event loop.
        EventLoopTurn,
    };

    Populator(TestDataFillerContext *context, Pacing pacing, qint64 intervalMillis,
              QObject *parent);

    // Runs once before the first step.
    virtual void prepare() {}
    virtual void step() = 0;
    // Ends the work: no step follows.
    void finish();

    TestDataFillerContext *m_context;

private:
    void scheduleNextTurn();

    Pacing m_pacing;
    qint64 m_intervalMillis;
    bool m_isStarted = false;
    bool m_isFinished = false;
    GreenTimer *m_timer = nullptr;
};

} // namespace initial_data_filler_impl
