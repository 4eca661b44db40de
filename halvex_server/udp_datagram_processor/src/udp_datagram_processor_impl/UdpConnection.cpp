#include "UdpConnection.h"

namespace udp_datagram_processor_impl {

using persistent_data_entities::IntercomPeers;
using persistent_data_entities::UserIntercomSummary;

UdpConnection::UdpConnection(qint64 userId, const QByteArray &userSessionId,
                             const QByteArray &userSessionIdHash, qint32 audioChannelId)
    : m_userId(userId)
    , m_userSessionId(userSessionId)
    , m_userSessionIdHash(userSessionIdHash)
    , m_audioChannelId(audioChannelId)
    , m_userIntercomSummary(userId, IntercomPeers(), IntercomPeers(), IntercomPeers(),
                            IntercomPeers())
{
}

void UdpConnection::setUdpCryptKey(const QByteArray &udpCryptKey)
{
    m_udpCryptKey = udpCryptKey;
    m_seenIvs.clear();
}

void UdpConnection::setLastSender(const QHostAddress &address, quint16 port)
{
    m_lastSenderAddress = address;
    m_lastSenderPort = port;
}

QByteArray UdpConnection::decrypt(const QByteArray &sealed)
{
    if (m_udpCryptKey.isEmpty())
        return QByteArray();
    return aesCrypt()->decrypt(sealed, m_udpCryptKey);
}

QByteArray UdpConnection::encrypt(const QByteArray &plain)
{
    if (m_udpCryptKey.isEmpty())
        return QByteArray();
    return aesCrypt()->encrypt(plain, m_udpCryptKey);
}

AesCrypt *UdpConnection::aesCrypt()
{
    if (!m_aesCrypt) {
        m_aesCrypt = std::make_unique<AesCrypt>();
        m_aesCrypt->setPaddingEnabled(false);
    }
    return m_aesCrypt.get();
}

} // namespace udp_datagram_processor_impl
