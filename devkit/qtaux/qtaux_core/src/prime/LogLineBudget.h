#pragma once

#include <QtGlobal>

// How many lines of one kind a source may log per window of time, so that a
// peer repeating the same fault cannot flood the log. Time comes from
// Clock::current()'s monotonic clock.
// Usage, before each line:
//     if (!budget.mayLog())
//         return;
//     if (const qint64 skipped = budget.takeLinesLeftOut())
//         qCritical() << skipped << "... were not logged.";
//     qCritical() << "...";
// One thread at a time.
class LogLineBudget
{
public:
    LogLineBudget(int linesPerWindow, qint64 windowMillis);

    // True while the current window has lines left; a refused line is
    // counted as left out.
    bool mayLog();
    // The lines refused since the last call, for the next line allowed to
    // mention; zero when none were.
    qint64 takeLinesLeftOut();

private:
    int m_linesPerWindow;
    qint64 m_windowMillis;
    qint64 m_windowStart = 0;
    int m_linesInWindow = 0;
    qint64 m_linesLeftOut = 0;
};
