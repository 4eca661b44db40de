#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

namespace persistent_data_entities {
class UserIntercomSummary;
class UserToRoomRelationMap;
} // namespace persistent_data_entities

namespace udp_datagram_processor_impl {
class UdpDatagramProcessorThread;
}

namespace udp_datagram_processor {

// The encrypted audio relay, seen from the main thread. The relay runs on a
// thread of its own and knows only what it is told here: the sessions with
// their keys, intercom summaries and echo settings, and the room members.
// Every call returns at once; the relay carries the calls out in their
// order, so a session's creation is seen before its key and its deletion.
//
// A datagram is accepted only when it decrypts under the key of the session
// whose id hash it names, carries that session's secret id inside and was
// not accepted before; only then does its source become the address that
// the session's frames go to.
class UdpDatagramProcessor : public QObject
{
    Q_OBJECT

public:
    explicit UdpDatagramProcessor(QObject *parent);
    // Stops the relay thread and waits for it.
    ~UdpDatagramProcessor() override;

    void createUdpConnection(qint64 userId, const QByteArray &userSessionId,
                             const QByteArray &userSessionIdHash);
    void deleteUdpConnectionByUserSessionId(const QByteArray &userSessionId);
    // The next three are ignored for unknown sessions.
    void setVoiceEchoEnabled(const QByteArray &userSessionId, bool isVoiceEchoEnabled);
    void setUdpCryptKey(const QByteArray &userSessionId, const QByteArray &udpCryptKey);
    void setUserIntercomSummary(const QByteArray &userSessionId,
                                const persistent_data_entities::UserIntercomSummary &summary);
    void setUserToRoomRelations(const persistent_data_entities::UserToRoomRelationMap &relations);
    // Binds the port exclusively on the address, the one the TCP listener
    // bound, so that the relay is open where the port is and nowhere else; a
    // port that cannot be had there ends the application's event loop with
    // exit code 1.
    void restartUdpListener(const QHostAddress &address, quint16 port);

private:
    udp_datagram_processor_impl::UdpDatagramProcessorThread *m_udpDatagramProcessorThread;
};

} // namespace udp_datagram_processor
