/*
 * A socket pair carries SIGTERM and SIGINT from the handler into the event loop: the handler
 * writes a byte to one end, and a QSocketNotifier on the other end calls onActivated, which drains
 * the bytes and emits quitRequested once per byte. The write end sits in a file-scope variable
 * because the handler reaches nothing else.
 */
#include "QuitSignalNotifier.h"

#include <QDebug>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int QuitSignals[] = {SIGTERM, SIGINT};

volatile std::sig_atomic_t s_writeFd = -1;
struct sigaction s_previousActions[std::size(QuitSignals)];

extern "C" void onQuitSignal(int)
{
    const char byte = 1;
    // Nothing can be done here about a full socket: the byte already there
    // brings the loop round.
    [[maybe_unused]] const ssize_t written = ::write(s_writeFd, &byte, 1);
}

} // namespace

QuitSignalNotifier::QuitSignalNotifier(QObject *parent)
    : QObject(parent)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        qCritical() << "Cannot create the socket pair for SIGTERM and SIGINT; they end the process"
                       " without a clean shutdown.";
        return;
    }
    m_readFd = fds[0];
    s_writeFd = fds[1];
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignalNotifier::onActivated);

    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls that the signal interrupts resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(QuitSignals); ++i)
        ::sigaction(QuitSignals[i], &action, &s_previousActions[i]);
}

QuitSignalNotifier::~QuitSignalNotifier()
{
    if (m_readFd < 0)
        return;
    // The old handlers come back before the write end closes, so a late signal never writes to a
    // closed or reused descriptor.
    for (size_t i = 0; i < std::size(QuitSignals); ++i)
        ::sigaction(QuitSignals[i], &s_previousActions[i], nullptr);
    ::close(s_writeFd);
    s_writeFd = -1;
    delete m_notifier;
    ::close(m_readFd);
}

void QuitSignalNotifier::onActivated()
{
    char bytes[16];
    // At most 16 bytes per activation; any bytes left keep the socket readable, so the notifier
    // fires again. A failed read returns -1 and emits nothing.
    const ssize_t count = ::read(m_readFd, bytes, sizeof bytes);
    for (ssize_t i = 0; i < count; ++i) {
        qDebug() << "Quitting...";
        emit quitRequested();
    }
}

#include "moc_QuitSignalNotifier.cpp"
