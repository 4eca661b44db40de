/*
 * Keeps one atomic total of held bytes, decides each draw by grantable and takes the grant with a
 * compare-and-swap. Refused accounts are listed under a mutex. Each give-back reads a waiting
 * count without the lock and, when anyone waits, wakes the whole list so each account asks again
 * on its own thread. Refusals are always counted but logged only within a line budget.
 */
#include "MemoryBudget.h"

#include "MemoryBudgetAccount.h"

#include "prime/LogLineBudget.h"

#include <QDebug>

#include <algorithm>
#include <limits>

namespace {

constexpr int refusalLogLinesPerWindow = 5;
constexpr qint64 refusalLogWindowMillis = 60000;

} // namespace

MemoryBudget::MemoryBudget(qint64 limitBytes, qint64 guaranteedShareBytes)
    : m_limit(qMax<qint64>(limitBytes, 0))
    , m_guaranteedShare(qMax<qint64>(guaranteedShareBytes, 0))
    , m_refusalLog(
          std::make_unique<LogLineBudget>(refusalLogLinesPerWindow, refusalLogWindowMillis))
{
}

MemoryBudget::~MemoryBudget() = default;

// The largest of three allowances wins. With a 512 MiB limit and a 64 KiB share, at 400 MiB used,
// an account holding 1 MiB gets min(8 MiB − 1 MiB, 112 MiB) = 7 MiB as a small holder, while one
// holding 10 MiB gets 0 from all three.
qint64 MemoryBudget::grantable(qint64 used, qint64 holding) const
{
    // With nothing used any size is granted, so a draw above the whole limit goes through alone.
    if (used <= 0)
        return std::numeric_limits<qint64>::max();
    const qint64 withinShare = m_guaranteedShare - holding;
    const qint64 withinSharedPart = m_limit - m_limit / 4 - used;
    const qint64 asSmallHolder = qMin(m_limit / 64 - holding, m_limit - used);
    return std::max({withinShare, withinSharedPart, asSmallHolder, qint64(0)});
}

qint64 MemoryBudget::tryDraw(qint64 holding, qint64 atLeast, qint64 atMost)
{
    qint64 used = m_used.load(std::memory_order_relaxed);
    for (;;) {
        const qint64 granted = qMin(atMost, grantable(used, holding));
        if (granted < atLeast)
            return 0;
        // On failure the weak exchange reloads used, and the grant is worked out again against the
        // newer total.
        if (m_used.compare_exchange_weak(used, used + granted, std::memory_order_relaxed))
            return granted;
    }
}

void MemoryBudget::change(qint64 bytes)
{
    m_used.fetch_add(bytes, std::memory_order_relaxed);
}

void MemoryBudget::giveBack(qint64 bytes)
{
    // Sequentially consistent with waitForMemory's increment-then-load: either this sees the
    // waiter, or the waiter sees the freed bytes.
    m_used.fetch_sub(bytes, std::memory_order_seq_cst);
    if (m_waitingCount.load(std::memory_order_seq_cst) > 0)
        wakeWaiting();
}

void MemoryBudget::waitForMemory(MemoryBudgetAccount *account, qint64 holding, qint64 wanted)
{
    m_refusalCount.fetch_add(1, std::memory_order_relaxed);
    const std::lock_guard lock(m_mutex);
    if (std::find(m_waiting.cbegin(), m_waiting.cend(), account) == m_waiting.cend()) {
        m_waiting.push_back(account);
        m_waitingCount.fetch_add(1, std::memory_order_seq_cst);
    }
    // Memory given back between the refusal and the count above found
    // nobody waiting: it is seen now.
    if (grantable(m_used.load(std::memory_order_seq_cst), holding) >= wanted) {
        m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), account));
        m_waitingCount.fetch_sub(1, std::memory_order_seq_cst);
        account->wakeUp();
        return;
    }
    if (!m_refusalLog->mayLog())
        return;
    if (const qint64 leftOut = m_refusalLog->takeLinesLeftOut())
        qWarning().noquote() << leftOut << "memory budget refusals were not logged.";
    qWarning().noquote() << "Memory budget of" << m_limit << "bytes spent," << used()
                         << "in use: a connection that holds" << holding
                         << "bytes waits for more (refusal" << refusalCount()
                         << "since the start).";
}

void MemoryBudget::stopWaiting(MemoryBudgetAccount *account)
{
    const std::lock_guard lock(m_mutex);
    const auto it = std::find(m_waiting.begin(), m_waiting.end(), account);
    if (it == m_waiting.end())
        return;
    m_waiting.erase(it);
    m_waitingCount.fetch_sub(1, std::memory_order_release);
}

// All of them ask again; those refused once more wait again.
void MemoryBudget::wakeWaiting()
{
    const std::lock_guard lock(m_mutex);
    for (MemoryBudgetAccount *account : m_waiting)
        account->wakeUp();
    m_waitingCount.fetch_sub(int(m_waiting.size()), std::memory_order_release);
    m_waiting.clear();
}
