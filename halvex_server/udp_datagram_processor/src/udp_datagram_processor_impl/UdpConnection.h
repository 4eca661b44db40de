#pragma once

#include "SeenIvWindow.h"

#include "intercom/UserIntercomSummary.h"

#include "AesCrypt.h"

#include <QByteArray>
#include <QHostAddress>

#include <memory>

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

    const persistent_data_entities::UserIntercomSummary &userIntercomSummary() const
    {
        return m_userIntercomSummary;
    }
    void setUserIntercomSummary(const persistent_data_entities::UserIntercomSummary &summary)
    {
        m_userIntercomSummary = summary;
    }
    bool isVoiceEchoEnabled() const { return m_isVoiceEchoEnabled; }
    void setVoiceEchoEnabled(bool enabled) { m_isVoiceEchoEnabled = enabled; }
    // A new key also forgets the IVs seen under the old one.
    void setUdpCryptKey(const QByteArray &udpCryptKey);

    // Null (and port 0) until the first authentic datagram.
    const QHostAddress &lastSenderAddress() const { return m_lastSenderAddress; }
    quint16 lastSenderPort() const { return m_lastSenderPort; }
    // Only for datagrams that proved to be the session's own and new.
    void setLastSender(const QHostAddress &address, quint16 port);

    // False for a sealed part whose IV was accepted before.
    bool acceptIv(const QByteArray &sealed) { return m_seenIvs.insert(sealed); }

    // Empty on failure (no key yet, too short).
    QByteArray decrypt(const QByteArray &sealed);
    QByteArray encrypt(const QByteArray &plain);

private:
    AesCrypt *aesCrypt();

    qint64 m_userId;
    QByteArray m_userSessionId;
    QByteArray m_userSessionIdHash;
    qint32 m_audioChannelId;
    persistent_data_entities::UserIntercomSummary m_userIntercomSummary;
    bool m_isVoiceEchoEnabled = false;
    QHostAddress m_lastSenderAddress;
    quint16 m_lastSenderPort = 0;
    QByteArray m_udpCryptKey;
    // Made by the first datagram to or from the session: most sessions never
    // use the relay, and a cipher context costs as much as the rest of it.
    std::unique_ptr<AesCrypt> m_aesCrypt;
    SeenIvWindow m_seenIvs;
};

} // namespace udp_datagram_processor_impl
