#include "impl/TlsSocketNotifier.h"

#include <QEvent>

namespace qtaux_network_impl {

TlsSocketNotifier::TlsSocketNotifier(qintptr descriptor, Type type,
                                     std::function<void()> onActivated, QObject *parent)
    : QSocketNotifier(descriptor, type, parent)
    , m_onActivated(std::move(onActivated))
{
}

bool TlsSocketNotifier::event(QEvent *event)
{
    if (event->type() != QEvent::SockAct && event->type() != QEvent::SockClose)
        return QSocketNotifier::event(event);
    m_onActivated();
    return true;
}

} // namespace qtaux_network_impl
