#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class LogLineBudget;
class MemoryBudgetAccount;

// The bytes that peers make the server hold in memory (request bodies as
// they arrive and while they wait for their answers, frames and messages a
// peer has begun, what waits to be sent to a slow reader), drawn from one
// limit shared by every connection of every face on every thread. Each
// connection draws through its own MemoryBudgetAccount, as the bytes come,
// never by what a peer announces.
//
// Who is refused, the one rule for every face:
// - An account may always hold guaranteedShareBytes: a connection that
//   holds little is never refused, whatever the others hold, so a small
//   request is read and the next event frame is queued even with the
//   limit spent. (What this lets past the limit is bounded by the
//   connection caps.)
// - Beyond its share an account draws while the total stays within three
//   quarters of the limit. The last quarter goes only to accounts that hold
//   no more than a sixty-fourth of the limit once they have drawn: when
//   memory runs short, the largest holders wait first.
// - A draw larger than the whole limit is granted only while nothing at all
//   is held: it goes through alone.
// A refused account waits: the face leaves the bytes where they are (unread
// in the socket, or not yet handed to it) and asks again once memoryFreed
// comes. Waiting is never a reason in itself to close a connection; each
// face bounds how long one may wait (a request by its arrival deadline) and
// how much one may leave unsent (its own backlog bound). Memory already
// taken is told with settle and never refused. Each refusal is counted,
// and logged (a few lines a minute at most).
//
// Thread-safe: accounts on any thread draw and give back at once (atomics);
// an account refused is told on its own thread, by a queued call, once
// memory has been given back.
//
//   auto budget = std::make_shared<MemoryBudget>(512LL * 1024 * 1024);
//   auto *account = new MemoryBudgetAccount(budget, connection); // one per connection
//   if (!account->draw(bytesAtHand))
//       ...; // leave the bytes unread until account->memoryFreed(), then ask again
class MemoryBudget
{
public:
    static constexpr qint64 defaultGuaranteedShareBytes = 64 * 1024;
    // The budget of a server whose operator sets none: what the connections
    // of its port (every face together) may hold for their peers.
    static constexpr qint64 defaultLimitBytes = 512LL * 1024 * 1024;

    explicit MemoryBudget(qint64 limitBytes,
                          qint64 guaranteedShareBytes = defaultGuaranteedShareBytes);
    ~MemoryBudget();

    MemoryBudget(const MemoryBudget &) = delete;
    MemoryBudget &operator=(const MemoryBudget &) = delete;

    qint64 limit() const { return m_limit; }
    qint64 guaranteedShare() const { return m_guaranteedShare; }
    qint64 used() const { return m_used.load(std::memory_order_relaxed); }
    // Draws refused since the start.
    qint64 refusalCount() const { return m_refusalCount.load(std::memory_order_relaxed); }

private:
    friend class MemoryBudgetAccount;

    // The most an account holding that much may take more with the budget
    // used so far.
    qint64 grantable(qint64 used, qint64 holding) const;
    // Takes what an account holding that much may have of [atLeast,
    // atMost]; 0 when not even atLeast.
    qint64 tryDraw(qint64 holding, qint64 atLeast, qint64 atMost);
    void change(qint64 bytes);
    void giveBack(qint64 bytes);
    // The account hears memoryFreed once something has been given back.
    void waitForMemory(MemoryBudgetAccount *account, qint64 holding, qint64 wanted);
    void stopWaiting(MemoryBudgetAccount *account);
    void wakeWaiting();

    const qint64 m_limit;
    const qint64 m_guaranteedShare;
    std::atomic<qint64> m_used {0};
    std::atomic<qint64> m_refusalCount {0};
    // Read without the lock on every give-back: most find nobody waiting.
    std::atomic<int> m_waitingCount {0};
    std::mutex m_mutex;
    std::vector<MemoryBudgetAccount *> m_waiting;
    std::unique_ptr<LogLineBudget> m_refusalLog;
};
