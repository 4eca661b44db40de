#pragma once

#include "SeenIvWindow.h"

#include "intercom/UserIntercomSummary.h"

#include "AesCrypt.h"

#include <QByteArray>
#include <QHostAddress>

#include <memory>
#include <optional>

namespace udp_datagram_processor_impl {

// One user session's end of the audio relay: its key, what it listens to and
// talks to, and where its datagrams come from. Relay thread only.
class UdpConnection
{
public:
    UdpConnection(qint64 userId, const QByteArray &userSessionId,
                  const QByteArray &userSessionIdHash, qint32 audioChannelId);

    qint64 userId() const { return m_userId; }
    const QByteArray &userSessionId() const { return m_userSessionId; }
    const QByteArray &userSessionIdHash() const { return m_userSessionIdHash; }
    qint32 audioChannelId() const { return m_audioChannelId; }

    // Of the summary the relay keeps only the audio rooms.
    const persistent_data_entities::IntercomPeers &peersToReceiveAudioFrom() const
    {
        return m_peersToReceiveAudioFrom;
    }
    const persistent_data_entities::IntercomPeers &peersToStreamAudioTo() const
    {
        return m_peersToStreamAudioTo;
    }
    void setUserIntercomSummary(const persistent_data_entities::UserIntercomSummary &summary);
    bool isVoiceEchoEnabled() const { return m_isVoiceEchoEnabled; }
    void setVoiceEchoEnabled(bool enabled) { m_isVoiceEchoEnabled = enabled; }
    // A new key also forgets the IVs seen under the old one.
    void setUdpCryptKey(const QByteArray &udpCryptKey);

    // Null (and port 0) until the first authentic datagram.
    const QHostAddress &lastSenderAddress() const;
    quint16 lastSenderPort() const { return m_lastSenderPort; }
    // Only for datagrams that proved to be the session's own and new.
    void setLastSender(const QHostAddress &address, quint16 port);

    // False for a sealed part whose IV was accepted before.
    bool acceptIv(const QByteArray &sealed);

    // Empty on failure (no key yet, too short).
    QByteArray decrypt(const QByteArray &sealed);
    QByteArray encrypt(const QByteArray &plain);

private:
    // Made by the first datagram to or from the session: most sessions never
    // use the relay, and a cipher context costs as much as the rest of it.
    struct Channel
    {
        Channel();

        AesCrypt aesCrypt;
        SeenIvWindow seenIvs;
    };

    Channel &channel();

    qint64 m_userId;
    QByteArray m_userSessionId;
    QByteArray m_userSessionIdHash;
    // The small members share one word.
    qint32 m_audioChannelId;
    bool m_isVoiceEchoEnabled = false;
    quint16 m_lastSenderPort = 0;
    persistent_data_entities::IntercomPeers m_peersToReceiveAudioFrom;
    persistent_data_entities::IntercomPeers m_peersToStreamAudioTo;
    // Empty until the first authentic datagram: even a null QHostAddress
    // allocates, and most sessions never use the relay.
    std::optional<QHostAddress> m_lastSenderAddress;
    QByteArray m_udpCryptKey;
    std::unique_ptr<Channel> m_channel;
};

} // namespace udp_datagram_processor_impl
