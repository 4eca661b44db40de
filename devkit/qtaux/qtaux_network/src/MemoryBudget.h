#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class LogLineBudget;
class MemoryBudgetAccount;

// The bytes that peers make the server hold in memory (request bodies
// waiting for their answers, frames waiting for a slow reader), drawn from
// one limit shared by every connection on every thread.
//
// Up to three quarters of the limit go to whoever asks first; the last
// quarter only to accounts that hold less than a sixty-fourth of the limit,
// so that small requests are still served while the greedy wait. A draw
// past the limit is refused, except when nothing at all is held: one
// request larger than the whole limit still gets through, alone. Each
// refusal is counted, and logged (a few lines a minute at most).
//
// Thread-safe: accounts on any thread draw and give back at once (atomics);
// an account refused is told on its own thread, by a queued call, once
// memory has been given back.
//
//   auto budget = std::make_shared<MemoryBudget>(512LL * 1024 * 1024);
//   auto *account = new MemoryBudgetAccount(budget, connection); // one per connection
//   if (!account->draw(bodySize))
//       ...; // leave the bytes unread until account->memoryFreed(), then ask again
class MemoryBudget
{
public:
    explicit MemoryBudget(qint64 limitBytes);
    ~MemoryBudget();

    MemoryBudget(const MemoryBudget &) = delete;
    MemoryBudget &operator=(const MemoryBudget &) = delete;

    qint64 limit() const { return m_limit; }
    qint64 used() const { return m_used.load(std::memory_order_relaxed); }
    // Draws refused since the start.
    qint64 refusalCount() const { return m_refusalCount.load(std::memory_order_relaxed); }

private:
    friend class MemoryBudgetAccount;

    bool fits(qint64 used, qint64 holding, qint64 bytes) const;
    // Whether an account holding that much may take bytes more; taken if so.
    bool tryDraw(qint64 holding, qint64 bytes);
    void change(qint64 bytes);
    void giveBack(qint64 bytes);
    // The account hears memoryFreed once something has been given back.
    void waitForMemory(MemoryBudgetAccount *account, qint64 holding, qint64 wanted);
    void stopWaiting(MemoryBudgetAccount *account);
    void wakeWaiting();

    const qint64 m_limit;
    std::atomic<qint64> m_used {0};
    std::atomic<qint64> m_refusalCount {0};
    // Read without the lock on every give-back: most find nobody waiting.
    std::atomic<int> m_waitingCount {0};
    std::mutex m_mutex;
    std::vector<MemoryBudgetAccount *> m_waiting;
    std::unique_ptr<LogLineBudget> m_refusalLog;
};
