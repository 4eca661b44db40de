#include "SslErrorText.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(SslErrorTextTest, NamesFollowQtEnumerators)
{
    const QList<QPair<int, QString>> cases = {
            {0, "NoError"},
            {9, "SelfSignedCertificate"},
            {22, "HostNameMismatch"},
            {31, "OcspSigRequred"},
            {36, "OcspStatusUnknown"},
            {37, "37"},
            {-1, "UnspecifiedError"},
            {-2, "-2"},
    };
    for (const auto &[value, name] : cases)
        EXPECT_EQ(sslErrorName(QSslError::SslError(value)), name) << value;
}

TEST(SslErrorTextTest, ListForm)
{
    const QSslError expired(QSslError::CertificateExpired);
    const QSslError mismatch(QSslError::HostNameMismatch);
    EXPECT_EQ(sslErrorToString(expired),
              "QSslError[error=CertificateExpired, errorString=" + expired.errorString() + "]");
    EXPECT_EQ(sslErrorListToString({expired, mismatch}),
              "{" + sslErrorToString(expired) + ", " + sslErrorToString(mismatch) + "}");
    EXPECT_EQ(sslErrorListToString({}), "{}");
}

} // namespace
