#include "prime/LogLineBudget.h"

#include "prime/Clock.h"

#include <utility>

LogLineBudget::LogLineBudget(int linesPerWindow, qint64 windowMillis)
    : m_linesPerWindow(linesPerWindow)
    , m_windowMillis(windowMillis)
{
}

// A clock that reads before the window's start (a test's, set anew) begins
// a new window too: the old one would otherwise last until the clock came
// back to it.
bool LogLineBudget::mayLog()
{
    const qint64 now = Clock::current().monotonicMillis();
    if (m_linesInWindow == 0 || now < m_windowStart || now - m_windowStart >= m_windowMillis) {
        m_windowStart = now;
        m_linesInWindow = 0;
    }
    if (m_linesInWindow >= m_linesPerWindow) {
        ++m_linesLeftOut;
        return false;
    }
    ++m_linesInWindow;
    return true;
}

qint64 LogLineBudget::takeLinesLeftOut()
{
    return std::exchange(m_linesLeftOut, 0);
}
