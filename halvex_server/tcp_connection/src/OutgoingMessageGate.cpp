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
    QList<QPointer<TcpConnection>> guarded;
    guarded.reserve(recipients.size());
    for (TcpConnection *connection : recipients)
        guarded.append(connection);
    m_held.push_back(Held {guarded, std::move(handOver), {}, {}});
}

void OutgoingMessageGate::runAfterWhatWaits(std::function<void()> action)
{
    if (m_held.empty())
        action();
    else
        m_held.push_back(Held {{}, {}, std::move(action), {}});
}

void OutgoingMessageGate::deliverOnceCommitted(std::function<void()> deliver,
                                               std::function<void()> drop)
{
    if (isHolding())
        m_held.push_back(Held {{}, {}, std::move(deliver), std::move(drop)});
    else
        deliver();
}

TcpConnectionList OutgoingMessageGate::existing(const QList<QPointer<TcpConnection>> &recipients)
{
    TcpConnectionList result;
    result.reserve(recipients.size());
    for (const QPointer<TcpConnection> &connection : recipients) {
        if (connection)
            result.append(connection.data());
    }
    return result;
}

void OutgoingMessageGate::release()
{
    // Taken out first: a hand-over only posts to the worker threads, but
    // whatever it causes must not find these still waiting.
    std::vector<Held> held;
    held.swap(m_held);
    for (const Held &each : held) {
        if (each.action) {
            each.action();
            continue;
        }
        const TcpConnectionList recipients = existing(each.recipients);
        if (!recipients.isEmpty())
            each.handOver(recipients);
    }
}

void OutgoingMessageGate::discardAndClose()
{
    std::vector<Held> held;
    held.swap(m_held);
    if (held.empty())
        return;
    QSet<TcpConnection *> closed;
    int dropped = 0;
    for (const Held &each : held) {
        if (!each.action || each.drop)
            ++dropped;
        for (TcpConnection *connection : existing(each.recipients)) {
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
}

} // namespace tcp_connection
