#include "impl/Resources.h"

#include "misc/FileUtil.h"

#include <QDebug>
#include <QString>

// Q_INIT_RESOURCE must be used outside any namespace. In a static library it
// also keeps the resource data from being dropped by the linker.
static void registerQtauxNetworkResources()
{
    Q_INIT_RESOURCE(qtaux_network);
}

namespace qtaux_network_impl {

namespace {

const QString CaCertificatesBundlePath =
        QStringLiteral(":/qtaux_network_impl/ca_certificates_bundle.crt");

} // namespace

const Resources &Resources::instance()
{
    static const Resources resources;
    return resources;
}

Resources::Resources()
{
    registerQtauxNetworkResources();
    if (!FileUtil::readAll(CaCertificatesBundlePath, &m_caCertificatesBundle))
        qCritical() << "Cannot read file:" << CaCertificatesBundlePath
                    << ", SSL connections may not work properly.";
}

} // namespace qtaux_network_impl
