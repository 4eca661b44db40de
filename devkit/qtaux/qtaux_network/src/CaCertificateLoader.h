#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

// Widens the CA certificates that Qt's default TLS configuration trusts by the
// compiled-in bundle and the system's bundle file, without duplicates. Called
// once at start-up, before the first outgoing TLS connection.
class CaCertificateLoader
{
public:
    CaCertificateLoader() = delete;

    static void loadExtraCaCertificates();

    // PEM blocks, then DER, duplicates removed.
    static QList<QSslCertificate> createCaCertificatesFromBundleData(const QByteArray &data);
    static QList<QSslCertificate> createCaCertificatesFromApplicationBundle();
    static QList<QSslCertificate> createCaCertificatesFromBundleFile(const QString &path);
    static QList<QSslCertificate> createCaCertificatesFromSystemBundleFiles();

    // The system bundle paths looked at, in order; only existing files are read.
    static QStringList systemBundleFilePaths();
    // Keeps the first occurrence of each certificate, in order.
    static QList<QSslCertificate> removeDuplicates(const QList<QSslCertificate> &certificates);
};
