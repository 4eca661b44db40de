/*
 * Runs the relay's event loop on a thread of its own, which the constructor starts and the
 * destructor ends.
 */
#include "UdpDatagramProcessorThread.h"

#include "UdpDatagramProcessorImpl.h"

namespace udp_datagram_processor_impl {

UdpDatagramProcessorThread::UdpDatagramProcessorThread(QObject *parent)
    : QThread(parent)
    , m_udpDatagramProcessorImpl(new UdpDatagramProcessorImpl())
{
    setObjectName(QStringLiteral("udp_datagram_processor_impl::UdpDatagramProcessorThread"));
    // Moved before start(), so the relay's queued calls and socket events are handled on the new
    // thread.
    m_udpDatagramProcessorImpl->moveToThread(this);
    start(QThread::InheritPriority);
}

UdpDatagramProcessorThread::~UdpDatagramProcessorThread()
{
    exit(0);
    wait();
}

void UdpDatagramProcessorThread::run()
{
    exec();
    delete m_udpDatagramProcessorImpl;
}

} // namespace udp_datagram_processor_impl

#include "moc_UdpDatagramProcessorThread.cpp"
