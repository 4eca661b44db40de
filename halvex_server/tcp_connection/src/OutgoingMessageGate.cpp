#include "OutgoingMessageGate.h"

#include "TcpConnection.h"

#include <QDebug>
#include <QSet>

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
    return !m_held.empty() || (m_holdCondition && m_holdCondition());
}

void OutgoingMessageGate::hold(const TcpConnectionList &recipients, HandOver handOver)
{
    keep(recipients, std::move(handOver), {}, {});
}

void OutgoingMessageGate::keep(TcpConnectionList recipients, HandOver handOver,
                               std::function<void()> action, std::function<void()> drop)
{
    m_held.push_back(Held {m_nextNumber++, std::move(recipients), std::move(handOver),
                           std::move(action), std::move(drop)});
}

void OutgoingMessageGate::runAfterWhatWaits(std::function<void()> action)
{
    if (m_held.empty())
        action();
    else
        keep({}, {}, std::move(action), {});
}

void OutgoingMessageGate::deliverOnceCommitted(std::function<void()> deliver,
                                               std::function<void()> drop)
{
    if (isHolding())
        keep({}, {}, std::move(deliver), std::move(drop));
    else
        deliver();
}

void OutgoingMessageGate::forgetConnection(TcpConnection *connection)
{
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

void OutgoingMessageGate::discardAndClose()
{
    std::vector<Held> held;
    held.swap(m_held);
    if (held.empty()) {
        forgetGoneWhenIdle();
        return;
    }
    ++m_releaseDepth;
    QSet<TcpConnection *> closed;
    int dropped = 0;
    for (const Held &each : held) {
        if (!each.action || each.drop)
            ++dropped;
        for (TcpConnection *connection : existing(each)) {
            if (!closed.contains(connection)) {
                closed.insert(connection);
                connection->closeAfterPendingWrites();
            }
        }
    }
    qCritical().nospace() << "The writes were rolled back: " << dropped
                          << " held message(s) dropped, " << closed.size()
                          << " connection(s) closed.";
    for (const Held &each : held) {
        if (each.drop)
            each.drop();
        else if (each.action)
            each.action();
    }
    --m_releaseDepth;
    forgetGoneWhenIdle();
}

} // namespace tcp_connection

#include "moc_OutgoingMessageGate.cpp"
