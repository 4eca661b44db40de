#include "impl/TlsSocketNotifier.h"

#include <QEvent>

namespace qtaux_network_impl {

TlsSocketNotifier::TlsSocketNotifier(qintptr descriptor, Type type, Handler onActivated,
                                     QObject *owner)
    : QSocketNotifier(descriptor, type, owner)
    , m_onActivated(onActivated)
{
}

bool TlsSocketNotifier::event(QEvent *event)
{
    if (event->type() != QEvent::SockAct && event->type() != QEvent::SockClose)
        return QSocketNotifier::event(event);
    m_onActivated(parent());
    return true;
}

} // namespace qtaux_network_impl
