/*
 * Delivers socket readiness and close events straight to a stored function pointer instead of the
 * activated signal. Every other event goes to QSocketNotifier as usual.
 */
#include "impl/TlsSocketNotifier.h"

#include <QEvent>

namespace qtaux_network_impl {

TlsSocketNotifier::TlsSocketNotifier(qintptr descriptor, Type type, Handler onActivated,
                                     QObject *owner)
    : QSocketNotifier(descriptor, type, owner)
{
    m_onActivated.store(onActivated, std::memory_order_release);
}

bool TlsSocketNotifier::event(QEvent *event)
{
    // Returning true without calling the base means activated is never emitted for these events.
    if (event->type() != QEvent::SockAct && event->type() != QEvent::SockClose)
        return QSocketNotifier::event(event);
    m_onActivated.load(std::memory_order_acquire)(parent());
    return true;
}

} // namespace qtaux_network_impl
