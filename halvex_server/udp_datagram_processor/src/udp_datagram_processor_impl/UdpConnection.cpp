/*
 * Keeps one session's relay state: its identity, channel id, the audio rooms from its summary, the
 * echo flag, the key and the last sender address. The cipher and the IV window live in a Channel
 * that channel() makes on first use, so a Channel is made only by acceptIv, or by decrypt or
 * encrypt once a key is set.
 */
#include "UdpConnection.h"

namespace udp_datagram_processor_impl {

using persistent_data_entities::UserIntercomSummary;

UdpConnection::UdpConnection(qint64 userId, const QByteArray &userSessionId,
                             const QByteArray &userSessionIdHash, qint32 audioChannelId)
    : m_userId(userId)
    , m_userSessionId(userSessionId)
    , m_userSessionIdHash(userSessionIdHash)
    , m_audioChannelId(audioChannelId)
{
}

void UdpConnection::setUserIntercomSummary(const UserIntercomSummary &summary)
{
    m_peersToReceiveAudioFrom = summary.peersToReceiveAudioFrom();
    m_peersToStreamAudioTo = summary.peersToStreamAudioTo();
}

const QHostAddress &UdpConnection::lastSenderAddress() const
{
    // Returned for a session with no sender yet, so callers can test isNull() without handling an
    // optional.
    static const QHostAddress none;
    return m_lastSenderAddress ? *m_lastSenderAddress : none;
}

void UdpConnection::setUdpCryptKey(const QByteArray &udpCryptKey)
{
    m_udpCryptKey = udpCryptKey;
    // Without a channel no IV has been recorded, so there is nothing to forget and none is made
    // here.
    if (m_channel)
        m_channel->seenIvs.clear();
}

bool UdpConnection::acceptIv(const QByteArray &sealed)
{
    return channel().seenIvs.insert(sealed);
}

void UdpConnection::setLastSender(const QHostAddress &address, quint16 port)
{
    m_lastSenderAddress = address;
    m_lastSenderPort = port;
}

QByteArray UdpConnection::decrypt(const QByteArray &sealed)
{
    // Checked before channel(), so a session without a key gets no cipher context.
    if (m_udpCryptKey.isEmpty())
        return QByteArray();
    return channel().aesCrypt.decrypt(sealed, m_udpCryptKey);
}

QByteArray UdpConnection::encrypt(const QByteArray &plain)
{
    if (m_udpCryptKey.isEmpty())
        return QByteArray();
    return channel().aesCrypt.encrypt(plain, m_udpCryptKey);
}

UdpConnection::Channel::Channel()
{
    aesCrypt.setPaddingEnabled(false);
}

UdpConnection::Channel &UdpConnection::channel()
{
    if (!m_channel)
        m_channel = std::make_unique<Channel>();
    return *m_channel;
}

} // namespace udp_datagram_processor_impl
