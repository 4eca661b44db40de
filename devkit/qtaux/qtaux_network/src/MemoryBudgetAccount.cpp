/*
 * Tracks, on the connection's thread, what the connection has drawn, through the budget's friend
 * calls. A refusal registers the account once, and a queued wake-up turns into one memoryFreed.
 */
#include "MemoryBudgetAccount.h"

#include "MemoryBudget.h"

MemoryBudgetAccount::MemoryBudgetAccount(std::shared_ptr<MemoryBudget> budget, QObject *parent)
    : QObject(parent)
    , m_budget(std::move(budget))
{
}

// A wake-up posted before the account left the waiting list is dropped
// with the account's posted events.
MemoryBudgetAccount::~MemoryBudgetAccount()
{
    // Leaving the waiting list first, under the budget's lock, stops other threads from calling
    // wakeUp on an object being destroyed.
    m_budget->stopWaiting(this);
    if (m_held > 0)
        m_budget->giveBack(m_held);
}

bool MemoryBudgetAccount::draw(qint64 bytes)
{
    return bytes <= 0 || drawUpTo(bytes, bytes) > 0;
}

qint64 MemoryBudgetAccount::drawUpTo(qint64 atLeast, qint64 atMost)
{
    // Raised to 1 so that a 0 from tryDraw can only mean a refusal.
    atLeast = qMax<qint64>(atLeast, 1);
    if (atMost < atLeast)
        return 0;
    if (const qint64 taken = m_budget->tryDraw(m_held, atLeast, atMost)) {
        m_held += taken;
        return taken;
    }
    // Asked again before memory came back: already counted and waiting.
    if (!m_isWaiting) {
        m_isWaiting = true;
        m_budget->waitForMemory(this, m_held, atLeast);
    }
    return 0;
}

void MemoryBudgetAccount::giveBack(qint64 bytes)
{
    bytes = qMin(bytes, m_held);
    if (bytes <= 0)
        return;
    m_held -= bytes;
    m_budget->giveBack(bytes);
}

void MemoryBudgetAccount::settle(qint64 holding)
{
    if (holding < m_held) {
        giveBack(m_held - holding);
    } else if (holding > m_held) {
        m_budget->change(holding - m_held);
        m_held = holding;
    }
}

void MemoryBudgetAccount::wakeUp()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_isWaiting)
                return;
            // Cleared before the emit, so a draw refused again from a memoryFreed handler
            // registers the account anew.
            m_isWaiting = false;
            emit memoryFreed();
        },
        Qt::QueuedConnection);
}

#include "moc_MemoryBudgetAccount.cpp"
