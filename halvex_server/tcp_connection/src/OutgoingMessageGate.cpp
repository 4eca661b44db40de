/*
 * Keeps each hand-over or action in m_held, numbered in the order it came, while the gate holds.
 * release() and discardAfterRollBack() take the whole queue out and run each entry in that order.
 * Before a hand-over runs, existing() drops the recipients that forgetConnection() recorded as
 * gone. A connection destroyed while anything waits, or while a release runs, is stored with the
 * next number. forgetGoneWhenIdle() clears those records once nothing waits and no release is
 * running.
 */
#include "OutgoingMessageGate.h"

#include "TcpConnection.h"

#include <QDebug>

namespace tcp_connection {

OutgoingMessageGate::OutgoingMessageGate(QObject *parent)
    : QObject(parent)
{
}

OutgoingMessageGate::~OutgoingMessageGate() = default;

void OutgoingMessageGate::setHoldCondition(std::function<bool()> holdCondition)
{
    m_holdCondition = std::move(holdCondition);
}

bool OutgoingMessageGate::isHolding() const
{
    // A non-empty queue holds even when the condition is false, so a new hand-over cannot overtake
    // one that still waits.
    return !m_held.empty() || (m_holdCondition && m_holdCondition());
}

void OutgoingMessageGate::hold(const TcpConnectionList &recipients, HandOver handOver,
                               RollBackHandOver onRollBack)
{
    keep(Held {0, recipients, std::move(handOver), std::move(onRollBack), {}, {}});
}

void OutgoingMessageGate::keep(Held held)
{
    // The 0 the callers pass is replaced here. Numbers only grow, which the comparison in
    // existing() relies on.
    held.number = m_nextNumber++;
    m_held.push_back(std::move(held));
}

void OutgoingMessageGate::runAfterWhatWaits(std::function<void()> action)
{
    // Checks only the queue, not the hold condition: with nothing held, there is nothing for the
    // action to wait behind.
    if (m_held.empty())
        action();
    else
        keep(Held {0, {}, {}, {}, std::move(action), {}});
}

void OutgoingMessageGate::deliverOnceCommitted(
        std::function<void()> deliver,
        std::function<void(storage::StorageFailureCause cause)> onRollBack)
{
    if (isHolding())
        keep(Held {0, {}, {}, {}, std::move(deliver), std::move(onRollBack)});
    else
        deliver();
}

void OutgoingMessageGate::forgetConnection(TcpConnection *connection)
{
    // With nothing waiting and no release running, no entry could still reach the connection, so
    // nothing is recorded.
    if (!m_held.empty() || m_releaseDepth > 0)
        m_goneBeforeNumber.insert(connection, m_nextNumber);
}

TcpConnectionList OutgoingMessageGate::existing(const Held &held) const
{
    if (m_goneBeforeNumber.isEmpty())
        return held.recipients;
    TcpConnectionList result;
    result.reserve(held.recipients.size());
    for (TcpConnection *connection : held.recipients) {
        // A connection with no record reads -1 and always passes. Say a connection went when
        // m_nextNumber was 5: entries 0 to 4 skip it, and entries from 5 on keep it.
        if (m_goneBeforeNumber.value(connection, -1) <= held.number)
            result.append(connection);
    }
    return result;
}

void OutgoingMessageGate::forgetGoneWhenIdle()
{
    if (m_held.empty() && m_releaseDepth == 0)
        m_goneBeforeNumber.clear();
}

void OutgoingMessageGate::release()
{
    // Taken out first: a hand-over only posts to the worker threads, but
    // whatever it causes must not find these still waiting. An action among
    // them may destroy connections that later ones were for: those are still
    // told apart while this runs.
    std::vector<Held> held;
    held.swap(m_held);
    // While this is raised, forgetConnection() still records the connections that the actions
    // below destroy, though m_held is empty now. Entries those actions hold go into the fresh
    // m_held and wait for the next release.
    ++m_releaseDepth;
    for (const Held &each : held) {
        if (each.action) {
            each.action();
            continue;
        }
        const TcpConnectionList recipients = existing(each);
        if (!recipients.isEmpty())
            each.handOver(recipients);
    }
    --m_releaseDepth;
    forgetGoneWhenIdle();
}

void OutgoingMessageGate::discardAfterRollBack(storage::StorageFailureCause cause)
{
    std::vector<Held> held;
    held.swap(m_held);
    // Nothing waited, so there is no log line; only the stale records are cleared.
    if (held.empty()) {
        forgetGoneWhenIdle();
        return;
    }
    ++m_releaseDepth;
    int dropped = 0;
    int replaced = 0;
    for (const Held &each : held) {
        if (each.action) {
            if (each.onRollBackAction) {
                ++replaced;
                each.onRollBackAction(cause);
            } else {
                each.action();
            }
            continue;
        }
        // Counted as dropped. One with a road is counted as replaced below even when none of its
        // recipients remain.
        if (!each.onRollBack) {
            ++dropped;
            continue;
        }
        ++replaced;
        const TcpConnectionList recipients = existing(each);
        if (!recipients.isEmpty())
            each.onRollBack(recipients, cause);
    }
    --m_releaseDepth;
    qCritical().noquote().nospace() << "The writes were rolled back ("
                          << storage::storageFailureCauseText(cause) << "): " << dropped << " held message(s) dropped, " << replaced
                          << " answer(s) sent for the rollback.";
    forgetGoneWhenIdle();
}

} // namespace tcp_connection

#include "moc_OutgoingMessageGate.cpp"
