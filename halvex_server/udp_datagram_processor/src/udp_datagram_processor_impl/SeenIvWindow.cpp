#include "SeenIvWindow.h"

#include <cstring>

namespace udp_datagram_processor_impl {

bool SeenIvWindow::insert(const QByteArray &sealed)
{
    // The IV is random: its first 8 bytes tell datagrams apart well enough.
    quint64 key = 0;
    std::memcpy(&key, sealed.constData(), qMin<qsizetype>(sealed.size(), sizeof key));
    if (m_seen.contains(key))
        return false;
    m_seen.insert(key);
    if (m_order.size() < maxCount) {
        m_order.append(key);
        return true;
    }
    m_seen.remove(m_order.at(m_oldest));
    m_order[m_oldest] = key;
    m_oldest = (m_oldest + 1) % maxCount;
    return true;
}

void SeenIvWindow::clear()
{
    m_seen = {};
    m_order = {};
    m_oldest = 0;
}

} // namespace udp_datagram_processor_impl
