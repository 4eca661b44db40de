#pragma once

#include "prime/LogLineBudget.h"

#include <QMutex>
#include <QtGlobal>

// Counts the events of one kind since the start, such as connections that a
// bound has closed, and lets at most linesPerWindow of them per window reach
// the log (LogLineBudget's rule): a peer that repeats one fault cannot flood
// the log, and every line that does go out tells how many there have been.
// Thread-safe: the events of every thread are counted together.
//
//   static LogLineTally tally(5, 60000);
//   tally.count([&](qint64 count, qint64 linesLeftOut) {
//       if (linesLeftOut > 0)
//           qInfo() << linesLeftOut << "closings were not logged.";
//       qInfo() << "... is closed (" << count << "since the start).";
//   });
class LogLineTally
{
public:
    LogLineTally(int linesPerWindow, qint64 windowMillis)
        : m_budget(linesPerWindow, windowMillis)
    {
    }

    // One event more. write(count, linesLeftOut) runs when its line may go
    // out, under the tally's lock, so that lines keep the order of their
    // counts: count is the events so far, this one included, and
    // linesLeftOut the lines refused since the last one written.
    template<typename Write>
    void count(Write write)
    {
        const QMutexLocker locker(&m_mutex);
        ++m_count;
        if (m_budget.mayLog())
            write(m_count, m_budget.takeLinesLeftOut());
    }

private:
    QMutex m_mutex;
    qint64 m_count = 0;
    LogLineBudget m_budget;
};
