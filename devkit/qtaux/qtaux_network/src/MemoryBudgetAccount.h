#pragma once

#include <QObject>

#include <memory>

class MemoryBudget;

// What one connection holds of a MemoryBudget. It lives on the
// connection's thread and is used there only; whatever it still holds goes
// back to the budget when it is destroyed.
class MemoryBudgetAccount : public QObject
{
    Q_OBJECT

public:
    MemoryBudgetAccount(std::shared_ptr<MemoryBudget> budget, QObject *parent);
    ~MemoryBudgetAccount() override;

    qint64 held() const { return m_held; }
    // Takes bytes from the budget, or false when the budget refuses them;
    // memoryFreed follows a refusal once memory has been given back.
    bool draw(qint64 bytes);
    // Takes as much of atMost as the budget grants, and at least atLeast;
    // what was taken, 0 for a refusal (as draw's).
    qint64 drawUpTo(qint64 atLeast, qint64 atMost);
    void giveBack(qint64 bytes);
    // What is held now, measured: memory already taken is never refused,
    // only told to the budget.
    void settle(qint64 holding);

signals:
    // After a refused draw, once memory has been given back: time to ask
    // again.
    void memoryFreed();

private:
    friend class MemoryBudget;
    // From any thread, with the budget's lock held.
    void wakeUp();

    std::shared_ptr<MemoryBudget> m_budget;
    qint64 m_held = 0;
    bool m_isWaiting = false;
};
