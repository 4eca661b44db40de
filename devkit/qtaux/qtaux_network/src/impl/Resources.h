#pragma once

#include <QByteArray>

namespace qtaux_network_impl {

// The compiled-in data of the library, read once per process.
class Resources
{
public:
    static const Resources &instance();

    const QByteArray &caCertificatesBundle() const { return m_caCertificatesBundle; }

private:
    Resources();

    QByteArray m_caCertificatesBundle;
};

} // namespace qtaux_network_impl
