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
    m_order.push_back(key);
    if (m_order.size() > size_t(maxCount)) {
        m_seen.remove(m_order.front());
        m_order.pop_front();
    }
    return true;
}

void SeenIvWindow::clear()
{
    m_seen.clear();
    m_order.clear();
}

} // namespace udp_datagram_processor_impl
