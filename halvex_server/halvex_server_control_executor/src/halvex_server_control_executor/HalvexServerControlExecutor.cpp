/*
 * Creates the one executor implementation; note that it takes the parent before the trusted
 * certificates, unlike create. The caller's parent owns the result.
 */
#include "halvex_server_control_executor/HalvexServerControlExecutor.h"

#include "halvex_server_control_executor_impl/HalvexServerControlExecutorImpl.h"

HalvexServerControlExecutor *HalvexServerControlExecutor::create(
    engine::Engine *engine, const HostPort &controlServer, const HostPort &listening,
    const QList<QSslCertificate> &trustedCertificates, QObject *parent)
{
    return new halvex_server_control_executor_impl::HalvexServerControlExecutorImpl(
        engine, controlServer, listening, parent, trustedCertificates);
}

#include "moc_HalvexServerControlExecutor.cpp"
