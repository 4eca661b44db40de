#pragma once

#include <QObject>

class QTimer;

// Warns when the event loop of its thread was blocked: a 100 ms timer whose
// tick comes more than 100 ms late logs how late it came. Measures on the
// monotonic clock, so setting the wall clock causes no warning. It watches
// from the first pass of the event loop on, so a logger made before the
// loop runs does not count the time until then as a freeze.
class EventLoopFreezeLogger : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kIntervalMillis = 100;

    explicit EventLoopFreezeLogger(QObject *parent = nullptr);

public slots:
    void onService();

private:
    qint64 m_lastTickMillis;
    QTimer *m_timer;
};
