/*
 * Forwards control calls to the relay's worker object. Each public method copies its arguments
 * into a lambda and queues it to the UdpDatagramProcessorImpl held by the
 * UdpDatagramProcessorThread, so the change runs in the impl's thread, not the caller's. The calls
 * return at once, and queued calls to one receiver run in the order they were posted. A
 * per-connection change posted after createUdpConnection therefore finds the new connection. A
 * change for a session id that has no connection when it runs is dropped without notice.
 */
#include "UdpDatagramProcessor.h"

#include "udp_datagram_processor_impl/UdpConnection.h"
#include "udp_datagram_processor_impl/UdpConnectionPool.h"
#include "udp_datagram_processor_impl/UdpDatagramDispatcher.h"
#include "udp_datagram_processor_impl/UdpDatagramProcessorImpl.h"
#include "udp_datagram_processor_impl/UdpDatagramProcessorThread.h"

#include "intercom/UserIntercomSummary.h"
#include "user_to_room_relations/UserToRoomRelationMap.h"

namespace udp_datagram_processor {

using namespace udp_datagram_processor_impl;
using persistent_data_entities::UserIntercomSummary;
using persistent_data_entities::UserToRoomRelationMap;

namespace {

// Runs the work on the relay thread, with everything it needs copied in.
template<typename Work>
void post(UdpDatagramProcessorThread *thread, Work work)
{
    // The impl pointer is read on the calling thread and captured by value.
    UdpDatagramProcessorImpl *impl = thread->udpDatagramProcessorImpl();
    // A queued call with the impl as context object runs as an event in the impl's thread.
    QMetaObject::invokeMethod(impl, [impl, work] { work(impl); }, Qt::QueuedConnection);
}

template<typename Change>
void changeConnection(UdpDatagramProcessorThread *thread, const QByteArray &userSessionId,
                      Change change)
{
    // The connection is looked up when the work runs, not when it is posted, so an earlier queued
    // creation is seen, and a missing connection makes the change a no-op.
    post(thread, [userSessionId, change](UdpDatagramProcessorImpl *impl) {
        if (UdpConnection *connection
            = impl->udpConnectionPool()->udpConnectionByUserSessionId(userSessionId))
            change(connection);
    });
}

} // namespace

UdpDatagramProcessor::UdpDatagramProcessor(QObject *parent)
    : QObject(parent)
    , m_udpDatagramProcessorThread(new UdpDatagramProcessorThread(parent))
{
}

UdpDatagramProcessor::~UdpDatagramProcessor()
{
    // The thread object is owned here and deleted with this object.
    delete m_udpDatagramProcessorThread;
}

void UdpDatagramProcessor::createUdpConnection(qint64 userId, const QByteArray &userSessionId,
                                               const QByteArray &userSessionIdHash)
{
    // [=] copies userId and both byte arrays into the closure, so the caller's values may change
    // after the call returns.
    post(m_udpDatagramProcessorThread, [=](UdpDatagramProcessorImpl *impl) {
        impl->udpConnectionPool()->createUdpConnection(userId, userSessionId, userSessionIdHash);
    });
}

void UdpDatagramProcessor::deleteUdpConnectionByUserSessionId(const QByteArray &userSessionId)
{
    post(m_udpDatagramProcessorThread, [=](UdpDatagramProcessorImpl *impl) {
        impl->udpConnectionPool()->deleteUdpConnectionByUserSessionId(userSessionId);
    });
}

void UdpDatagramProcessor::setVoiceEchoEnabled(const QByteArray &userSessionId,
                                               bool isVoiceEchoEnabled)
{
    changeConnection(m_udpDatagramProcessorThread, userSessionId,
                     [=](UdpConnection *connection) {
                         connection->setVoiceEchoEnabled(isVoiceEchoEnabled);
                     });
}

void UdpDatagramProcessor::setUdpCryptKey(const QByteArray &userSessionId,
                                          const QByteArray &udpCryptKey)
{
    changeConnection(m_udpDatagramProcessorThread, userSessionId,
                     [=](UdpConnection *connection) { connection->setUdpCryptKey(udpCryptKey); });
}

void UdpDatagramProcessor::setUserIntercomSummary(const QByteArray &userSessionId,
                                                  const UserIntercomSummary &summary)
{
    // The summary is copied into the closure and applied on the relay thread.
    changeConnection(m_udpDatagramProcessorThread, userSessionId,
                     [=](UdpConnection *connection) {
                         connection->setUserIntercomSummary(summary);
                     });
}

void UdpDatagramProcessor::setUserToRoomRelations(const UserToRoomRelationMap &relations)
{
    post(m_udpDatagramProcessorThread, [=](UdpDatagramProcessorImpl *impl) {
        // The whole map is copied and goes to the dispatcher rather than to any one connection.
        impl->udpDatagramDispatcher()->setUserToRoomRelations(relations);
    });
}

void UdpDatagramProcessor::restartUdpListener(const QHostAddress &address, quint16 port)
{
    // Returns before the listener is rebound, so this call cannot report a bind failure.
    post(m_udpDatagramProcessorThread,
         [=](UdpDatagramProcessorImpl *impl) { impl->restartUdpListener(address, port); });
}

} // namespace udp_datagram_processor

#include "moc_UdpDatagramProcessor.cpp"
