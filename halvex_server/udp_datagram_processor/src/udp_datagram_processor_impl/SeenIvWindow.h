#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>

namespace udp_datagram_processor_impl {

// The IVs of the datagrams already accepted under one key. A captured
// datagram sent again carries the same IV: remembering them keeps a replay
// from moving a session's return address or from being relayed twice. The
// key is renewed hourly and then the window starts empty; within one key at
// most maxCount IVs are kept (the oldest go first), which covers an hour of
// frames at 50 per second.
class SeenIvWindow
{
public:
    static constexpr int maxCount = 200000;

    // True when the IV is new, which records it; false for a repeat.
    bool insert(const QByteArray &sealed);
    void clear();
    int count() const { return int(m_order.size()); }

private:
    QSet<quint64> m_seen;
    // A ring once full, m_oldest its next to go; nothing is allocated while
    // it is empty, as it stays for a session that never uses the relay.
    QList<quint64> m_order;
    qsizetype m_oldest = 0;
};

} // namespace udp_datagram_processor_impl
