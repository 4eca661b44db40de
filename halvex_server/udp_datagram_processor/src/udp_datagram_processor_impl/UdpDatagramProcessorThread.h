#pragma once

#include <QThread>

namespace udp_datagram_processor_impl {

class UdpDatagramProcessorImpl;

// The relay's thread: a plain event loop fed by queued calls and by the
// socket. It starts itself; deleting it ends the loop and waits for it. The
// relay (and its socket) is deleted on this thread as the loop ends, where
// its socket notifiers live.
class UdpDatagramProcessorThread : public QThread
{
    Q_OBJECT

public:
    explicit UdpDatagramProcessorThread(QObject *parent);
    ~UdpDatagramProcessorThread() override;

    UdpDatagramProcessorImpl *udpDatagramProcessorImpl() const
    {
        return m_udpDatagramProcessorImpl;
    }

protected:
    void run() override;

private:
    // Set before the thread starts and never changed: the owner's thread reads
    // it to post work without a lock. The loop ends only in the destructor,
    // after which nothing posts, so run() deletes the relay without resetting it.
    UdpDatagramProcessorImpl *const m_udpDatagramProcessorImpl;
};

} // namespace udp_datagram_processor_impl
