/*
 * Builds the trusted CA list by joining Qt's current defaults, the bundle in the app resources and
 * the first system bundle file found. It drops repeated certificates and installs the result as
 * the process-wide default TLS configuration. Every source goes through
 * createCaCertificatesFromBundleData, which reads both PEM and DER. Each step logs how many
 * certificates it yielded, and logs critically when a bundle yields none.
 */
#include "CaCertificateLoader.h"

#include "misc/FileUtil.h"
#include "impl/OpenSsl.h"
#include "impl/Resources.h"

#include <QDebug>
#include <QFileInfo>
#include <QSet>
#include <QSslConfiguration>

void CaCertificateLoader::loadExtraCaCertificates()
{
    // The OpenSSL default provider is loaded before any certificate is parsed.
    qtaux_network_impl::loadOpenSslDefaultProvider();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Existing defaults come first, so removeDuplicates keeps their copies over those from the
    // bundles.
    const QList<QSslCertificate> collected = configuration.caCertificates()
            + createCaCertificatesFromApplicationBundle()
            + createCaCertificatesFromSystemBundleFiles();
    const QList<QSslCertificate> unique = removeDuplicates(collected);
    // Only a positive number of duplicates is logged.
    if (const qsizetype duplicates = collected.size() - unique.size(); duplicates > 0)
        qDebug() << duplicates << "duplicated ca-certificates ignored.";
    configuration.setCaCertificates(unique);
    // Replaces the process-wide default, so only configurations taken from the default after this
    // point see the added certificates.
    QSslConfiguration::setDefaultConfiguration(configuration);
    qDebug() << QSslConfiguration::defaultConfiguration().caCertificates().size()
             << "ca-certificates are currently in the default SSL configuration.";
}

QList<QSslCertificate> CaCertificateLoader::createCaCertificatesFromBundleData(
        const QByteArray &data)
{
    // Both parsers run over the same bytes. Anything they both find is removed as a duplicate.
    return removeDuplicates(QSslCertificate::fromData(data, QSsl::Pem)
                            + QSslCertificate::fromData(data, QSsl::Der));
}

QList<QSslCertificate> CaCertificateLoader::createCaCertificatesFromApplicationBundle()
{
    const QList<QSslCertificate> certificates = createCaCertificatesFromBundleData(
            qtaux_network_impl::Resources::instance().caCertificatesBundle());
    // An empty app bundle is logged as critical, but start-up goes on with the other sources.
    if (certificates.isEmpty())
        qCritical() << "No ca-certificates created from bundle in app resources. SSL "
                       "connections may not work properly.";
    else
        qDebug() << certificates.size() << "created from bundle in app resources.";
    return certificates;
}

QList<QSslCertificate> CaCertificateLoader::createCaCertificatesFromBundleFile(
        const QString &path)
{
    QByteArray data;
    // An unreadable file gives a warning and an empty list, not a critical line.
    if (!FileUtil::readAll(path, &data)) {
        qWarning() << "Cannot read file:" << path;
        return {};
    }
    const QList<QSslCertificate> certificates = createCaCertificatesFromBundleData(data);
    if (certificates.isEmpty())
        qCritical() << "No ca-certificates created from bundle file:" << path;
    else
        qDebug() << certificates.size() << "ca-certificates created from bundle bundle file:"
                 << path;
    return certificates;
}

QList<QSslCertificate> CaCertificateLoader::createCaCertificatesFromSystemBundleFiles()
{
    QList<QSslCertificate> certificates;
    // At most one path is returned, so this reads at most one file.
    for (const QString &path : systemBundleFilePaths())
        certificates += createCaCertificatesFromBundleFile(path);
    return removeDuplicates(certificates);
}

QStringList CaCertificateLoader::systemBundleFilePaths()
{
    // Debian and its relatives keep the bundle in the first place, other Unix
    // systems in the second; a system has at most one of them.
    static const QStringList candidates = {QStringLiteral("/etc/ssl/certs/ca-certificates.crt"),
                                           QStringLiteral("/etc/ssl/cert.pem")};
    // The first existing path wins, and the later ones are not looked at.
    for (const QString &path : candidates) {
        if (QFileInfo::exists(path))
            return {path};
    }
    return {};
}

QList<QSslCertificate> CaCertificateLoader::removeDuplicates(
        const QList<QSslCertificate> &certificates)
{
    QList<QSslCertificate> unique;
    // The set is used only for lookup. The list keeps the order of first occurrence.
    QSet<QSslCertificate> seen;
    for (const QSslCertificate &certificate : certificates) {
        if (seen.contains(certificate))
            continue;
        seen.insert(certificate);
        unique.append(certificate);
    }
    return unique;
}
