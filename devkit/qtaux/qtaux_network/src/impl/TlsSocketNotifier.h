#pragma once

#include <QSocketNotifier>

#include <functional>

namespace qtaux_network_impl {

// A socket notifier that calls its handler where a QSocketNotifier emits
// activated: a connection to that signal would cost every idle TLS
// connection a few hundred bytes of connection data. Nothing of the notifier
// is used after its handler returns, so the handler may delete its owner,
// and the notifier with it, as a slot of activated may.
class TlsSocketNotifier : public QSocketNotifier
{
public:
    TlsSocketNotifier(qintptr descriptor, Type type, std::function<void()> onActivated,
                      QObject *parent);

protected:
    bool event(QEvent *event) override;

private:
    std::function<void()> m_onActivated;
};

} // namespace qtaux_network_impl
