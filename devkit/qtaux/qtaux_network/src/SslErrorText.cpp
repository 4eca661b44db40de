#include "SslErrorText.h"

#include <QStringList>

#include <array>

namespace {

// Indexed by QSslError::SslError from NoError (0) on.
constexpr std::array<const char *, 37> ErrorNames = {
        "NoError",
        "UnableToGetIssuerCertificate",
        "UnableToDecryptCertificateSignature",
        "UnableToDecodeIssuerPublicKey",
        "CertificateSignatureFailed",
        "CertificateNotYetValid",
        "CertificateExpired",
        "InvalidNotBeforeField",
        "InvalidNotAfterField",
        "SelfSignedCertificate",
        "SelfSignedCertificateInChain",
        "UnableToGetLocalIssuerCertificate",
        "UnableToVerifyFirstCertificate",
        "CertificateRevoked",
        "InvalidCaCertificate",
        "PathLengthExceeded",
        "InvalidPurpose",
        "CertificateUntrusted",
        "CertificateRejected",
        "SubjectIssuerMismatch",
        "AuthorityIssuerSerialNumberMismatch",
        "NoPeerCertificate",
        "HostNameMismatch",
        "NoSslSupport",
        "CertificateBlacklisted",
        "CertificateStatusUnknown",
        "OcspNoResponseFound",
        "OcspMalformedRequest",
        "OcspMalformedResponse",
        "OcspInternalError",
        "OcspTryLater",
        "OcspSigRequred",
        "OcspUnauthorized",
        "OcspResponseCannotBeTrusted",
        "OcspResponseCertIdUnknown",
        "OcspResponseExpired",
        "OcspStatusUnknown",
};

} // namespace

QString sslErrorName(QSslError::SslError error)
{
    const int value = int(error);
    if (error == QSslError::UnspecifiedError)
        return QStringLiteral("UnspecifiedError");
    if (value >= 0 && value < int(ErrorNames.size()))
        return QString::fromLatin1(ErrorNames[size_t(value)]);
    return QString::number(value);
}

QString sslErrorToString(const QSslError &error)
{
    return QStringLiteral("QSslError[error=") + sslErrorName(error.error())
            + QStringLiteral(", errorString=") + error.errorString() + QStringLiteral("]");
}

QString sslErrorListToString(const QList<QSslError> &errors)
{
    QStringList texts;
    for (const QSslError &error : errors)
        texts.append(sslErrorToString(error));
    return QStringLiteral("{") + texts.join(QStringLiteral(", ")) + QStringLiteral("}");
}
