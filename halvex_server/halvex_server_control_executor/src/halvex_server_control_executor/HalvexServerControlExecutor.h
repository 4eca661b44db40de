#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>

class HostPort;

namespace engine {
class Engine;
}

// In cloud mode, the server's end of the control channel to its controlling
// host: it keeps the channel up, pings the host and carries out its
// commands. Main thread only.
class HalvexServerControlExecutor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Connects to controlServer only once started. The engine is not owned
    // and must outlive every event the executor handles. listening is the
    // address on which the server's TCP listener actually listens, as the
    // host is told. The host's certificate must chain to trustedCertificates,
    // or, when none are given, to the system's trusted authorities: the host
    // may create and change the administrator account.
    static HalvexServerControlExecutor *
    create(engine::Engine *engine, const HostPort &controlServer, const HostPort &listening,
           const QList<QSslCertificate> &trustedCertificates, QObject *parent);

    // Opens the channel; from then on it reconnects after every loss.
    virtual void start() = 0;
};
