#pragma once

#include "TcpConnectionList.h"

#include "storage/StorageFailureCause.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <utility>
#include <vector>

namespace tcp_connection {

// The one place where the messages to the connections of a pool leave the
// main thread for the socket worker threads. While the hold condition is
// true – the storage has writes that a crash could still lose – every hand-
// over waits here, so that no client is told of a change before it is
// stored: release() hands the waiting ones over in their order once the
// writes are committed. When the writes are rolled back instead,
// discardAfterRollBack() gives each waiting hand-over its road for that
// case: an event of the lost change is dropped (it tells of nothing that
// happened), an answer goes as the refusal that it now is, or as it is
// where its request only read. No connection is closed for it: every
// request still gets an answer.
//
// Once a hand-over waits, every later one waits behind it, so each
// connection's messages keep their order. Main thread only.
class OutgoingMessageGate : public QObject
{
    Q_OBJECT

public:
    // Called with the recipients that still exist when it runs.
    using HandOver = std::function<void(const TcpConnectionList &recipients)>;
    // What goes instead when the writes are rolled back, for that cause.
    using RollBackHandOver = std::function<void(const TcpConnectionList &recipients,
                                                storage::StorageFailureCause cause)>;

    explicit OutgoingMessageGate(QObject *parent);
    ~OutgoingMessageGate() override;

    // Asked at every hand-over; without one nothing waits.
    void setHoldCondition(std::function<bool()> holdCondition);
    bool isHolding() const;
    int heldCount() const { return int(m_held.size()); }

    // Runs handOver(recipients) at once, or keeps it while the gate holds.
    // A kept one runs onRollBack instead when the writes are rolled back;
    // without it, it is dropped then. A null gate (its pool is being torn
    // down) holds nothing.
    template<typename Function>
    static void handOver(OutgoingMessageGate *gate, const TcpConnectionList &recipients,
                         Function &&handOver, RollBackHandOver onRollBack = {})
    {
        if (gate && gate->isHolding())
            gate->hold(recipients, std::forward<Function>(handOver), std::move(onRollBack));
        else
            handOver(recipients);
    }

    // Runs action once everything that waits now has been handed over, or
    // dealt with for a rollback; at once when nothing waits. What ends a
    // connection goes this way, so that the connection's client still hears
    // what it was told before: the answer to its logout, say.
    void runAfterWhatWaits(std::function<void()> action);

    // For what leaves by another road than the pool's connections (HTTP
    // answers, WebSocket frames): runs deliver at once when the gate does
    // not hold, else once the writes are committed, in order with the
    // hand-overs; runs onRollBack instead when the writes are rolled back.
    void deliverOnceCommitted(std::function<void()> deliver,
                              std::function<void(storage::StorageFailureCause cause)> onRollBack);

public slots:
    // Hands over what waits, in order, to the recipients still connected.
    void release();
    // The connection is being destroyed: nothing that waits now reaches it.
    // Its pool calls this for each of its connections.
    void forgetConnection(tcp_connection::TcpConnection *connection);
    // The writes were rolled back: what waits goes by its road for that
    // case, in order; the actions waiting among it run.
    void discardAfterRollBack(storage::StorageFailureCause cause);

private:
    // A hand-over; or, when handOver is null, an action (with no
    // recipients) that runs on a commit, and on a rollback too unless
    // onRollBackAction replaces it. The recipients are the sender's list,
    // shared, not copied: a room's message held for a thousand members
    // costs what one costs.
    struct Held
    {
        qint64 number;
        TcpConnectionList recipients;
        HandOver handOver;
        RollBackHandOver onRollBack;
        std::function<void()> action;
        std::function<void(storage::StorageFailureCause cause)> onRollBackAction;
    };

    void hold(const TcpConnectionList &recipients, HandOver handOver, RollBackHandOver onRollBack);
    void keep(Held held);
    // The recipients of the held entry that were not destroyed after it
    // was held; the same list when none of them was.
    TcpConnectionList existing(const Held &held) const;
    // Nothing waits and nothing is being released: what went is no longer
    // needed.
    void forgetGoneWhenIdle();

    std::function<bool()> m_holdCondition;
    std::vector<Held> m_held;
    // Entries are numbered as they are held. For each connection destroyed
    // while anything waited, the number the next entry would have had then:
    // the entries numbered below it were held for the connection that went,
    // those from it on (a new connection at the same address) were not.
    qint64 m_nextNumber = 0;
    QHash<const TcpConnection *, qint64> m_goneBeforeNumber;
    int m_releaseDepth = 0;
};

} // namespace tcp_connection
