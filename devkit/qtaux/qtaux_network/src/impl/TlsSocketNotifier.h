#pragma once

#include <QSocketNotifier>

#include <atomic>

namespace qtaux_network_impl {

// A socket notifier that calls its handler with its owner (its parent)
// where a QSocketNotifier emits activated: a connection to that signal would
// cost every idle TLS connection a few hundred bytes of connection data, and
// a function pointer costs it less than a std::function. Nothing of the
// notifier is used after its handler returns, so the handler may delete its
// owner, and the notifier with it, as a slot of activated may.
class TlsSocketNotifier : public QSocketNotifier
{
public:
    using Handler = void (*)(QObject *owner);

    TlsSocketNotifier(qintptr descriptor, Type type, Handler onActivated, QObject *owner);

protected:
    bool event(QEvent *event) override;

private:
    // Set on the thread that made the socket, read on the one it moved to:
    // Qt's hand-over orders the two, but inside libQt6Core, where
    // ThreadSanitizer cannot see it; the release and acquire say it again
    // where it can, at the cost of a plain load on x86.
    std::atomic<Handler> m_onActivated;
};

} // namespace qtaux_network_impl
