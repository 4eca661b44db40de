#include "MemoryBudget.h"
#include "MemoryBudgetAccount.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/WaitUntil.h"

#include <QThread>

#include <atomic>
#include <memory>

namespace {

using test_support::waitUntil;

constexpr qint64 mebibyte = 1024 * 1024;
constexpr qint64 limit = 64 * mebibyte;

class MemoryBudgetTest : public test_support::LogCapturingTest
{
protected:
    std::shared_ptr<MemoryBudget> m_budget = std::make_shared<MemoryBudget>(limit);
};

// Who waits when memory runs short, with a limit of 64 MiB: anyone up to
// three quarters; the last quarter only for accounts that then hold at most
// a sixty-fourth (1 MiB); a share of 64 KiB always, past the limit too; a
// draw larger than the limit only while nothing at all is held. A draw of a
// range takes the most the rule grants, or nothing (and waits) when not
// even its least fits.
TEST_F(MemoryBudgetTest, LargestHoldersWaitFirstAndEveryoneKeepsAShare)
{
    constexpr qint64 kibibyte = 1024;
    const qint64 share = MemoryBudget::defaultGuaranteedShareBytes;
    const struct
    {
        const char *name;
        qint64 usedByOthers;
        qint64 held;
        qint64 atLeast;
        qint64 atMost;
        qint64 taken;
    } rows[] {
        {"within the shared part", 40 * mebibyte, 0, 4 * mebibyte, 4 * mebibyte, 4 * mebibyte},
        {"up to the shared part's end", 40 * mebibyte, 0, 8 * mebibyte, 8 * mebibyte, 8 * mebibyte},
        {"past the shared part, large", 40 * mebibyte, 0, 9 * mebibyte, 9 * mebibyte, 0},
        {"past the shared part, held already", 47 * mebibyte, mebibyte - kibibyte, 2 * kibibyte,
         2 * kibibyte, 0},
        {"past the shared part, small", 47 * mebibyte, mebibyte - 2 * kibibyte, 2 * kibibyte,
         2 * kibibyte, 2 * kibibyte},
        {"small, up to the limit", limit - mebibyte, 0, mebibyte, mebibyte, mebibyte},
        {"small, past the limit", limit - mebibyte + 1, 0, mebibyte, mebibyte, 0},
        {"the share, with the limit spent", limit + 8 * mebibyte, 0, share, share, share},
        {"the rest of the share", limit, share / 2, share / 2, share / 2, share / 2},
        {"past the share, with the limit spent", limit, share / 2, share / 2 + 1, share / 2 + 1, 0},
        {"larger than the limit, nothing held", 0, 0, 2 * limit, 2 * limit, 2 * limit},
        {"larger than the limit, a byte held", 1, 0, 2 * limit, 2 * limit, 0},
        {"a range, up to the shared part's end", 46 * mebibyte, 0, 1, 4 * mebibyte, 2 * mebibyte},
        {"a range, a small holder's part of the last quarter", 48 * mebibyte, 0, 1, 4 * mebibyte,
         mebibyte},
        {"a range, the share at least", limit, 0, 1, 4 * mebibyte, share},
        {"a range, not even the least", limit, 0, 2 * mebibyte, 4 * mebibyte, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        m_budget = std::make_shared<MemoryBudget>(limit);
        MemoryBudgetAccount others(m_budget, nullptr);
        MemoryBudgetAccount account(m_budget, nullptr);
        if (row.usedByOthers > 0)
            others.settle(row.usedByOthers);
        if (row.held > 0)
            account.settle(row.held);
        if (row.atLeast == row.atMost) {
            EXPECT_EQ(account.draw(row.atLeast), row.taken > 0);
        } else {
            EXPECT_EQ(account.drawUpTo(row.atLeast, row.atMost), row.taken);
        }
        EXPECT_EQ(account.held(), row.held + row.taken);
        EXPECT_EQ(m_budget->used(), row.usedByOthers + row.held + row.taken);
        EXPECT_EQ(m_budget->refusalCount(), row.taken > 0 ? 0 : 1);
    }
}

// What an account holds goes back when it is destroyed; settling down gives
// back, settling up is never refused.
TEST_F(MemoryBudgetTest, AccountsGiveBackWhatTheyHold)
{
    {
        MemoryBudgetAccount account(m_budget, nullptr);
        ASSERT_TRUE(account.draw(10 * mebibyte));
        account.settle(limit + mebibyte);
        EXPECT_EQ(m_budget->used(), limit + mebibyte);
        account.settle(mebibyte);
        EXPECT_EQ(m_budget->used(), mebibyte);
        account.giveBack(2 * mebibyte);
        EXPECT_EQ(account.held(), 0);
        ASSERT_TRUE(account.draw(mebibyte));
    }
    EXPECT_EQ(m_budget->used(), 0);
}

// A refused account on another thread hears memoryFreed there, once, after
// another thread gave memory back; a refusal is logged.
TEST_F(MemoryBudgetTest, RefusedAccountIsToldOnItsOwnThreadWhenMemoryComesBack)
{
    MemoryBudgetAccount greedy(m_budget, nullptr);
    ASSERT_TRUE(greedy.draw(limit));

    QThread thread;
    thread.start();
    auto *waiting = new MemoryBudgetAccount(m_budget, nullptr);
    waiting->moveToThread(&thread);
    std::atomic<int> freedCount = 0;
    std::atomic<bool> isOnItsThread = false;
    std::atomic<bool> wasRefused = false;
    QObject::connect(waiting, &MemoryBudgetAccount::memoryFreed, waiting, [&] {
        isOnItsThread = QThread::currentThread() == &thread;
        ++freedCount;
    });
    QMetaObject::invokeMethod(waiting, [&] { wasRefused = !waiting->draw(2 * mebibyte); });
    ASSERT_TRUE(waitUntil([&] { return wasRefused.load(); }));
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg,
                                       QStringLiteral("Memory budget of 67108864 bytes spent")),
              1);

    greedy.giveBack(mebibyte);
    EXPECT_TRUE(waitUntil([&] { return freedCount == 1; }));
    EXPECT_TRUE(isOnItsThread);
    thread.quit();
    thread.wait();
    delete waiting;
    EXPECT_EQ(freedCount, 1);
    EXPECT_EQ(m_budget->used(), limit - mebibyte);
}

} // namespace
