/*
 * Checks sslErrorName, sslErrorToString and sslErrorListToString: error values map to Qt's
 * enumerator names, values without a name come back as their digits, and a list prints each
 * error's form between braces, joined by a comma and a space.
 */
#include "SslErrorText.h"

#include "test_support/QtPrinters.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

namespace {

TEST(SslErrorTextTest, NamesFollowQtEnumerators)
{
    // 37 and -2 lie just outside the named span, so their expected text is the number itself.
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

// The named values, checked against Qt's own enumerator table.
TEST(SslErrorTextTest, NamedValuesAreQtEnumeratorNames)
{
    const QMetaEnum enumerators = QMetaEnum::fromType<QSslError::SslError>();
    int checked = 0;
    for (int i = 0; i < enumerators.keyCount(); ++i) {
        const int value = enumerators.value(i);
        // Only the span whose names the first test pins down is compared.
        if (value < -1 || value > 36)
            continue;
        EXPECT_EQ(sslErrorName(QSslError::SslError(value)), QString(enumerators.key(i))) << value;
        ++checked;
    }
    // -1 through 36 is 38 values, so every one of them must be an enumerator for the count to
    // match.
    EXPECT_EQ(checked, 38);
}

TEST(SslErrorTextTest, ListForm)
{
    const QSslError expired(QSslError::CertificateExpired);
    const QSslError mismatch(QSslError::HostNameMismatch);
    EXPECT_EQ(sslErrorToString(expired),
              "QSslError[error=CertificateExpired, errorString=" + expired.errorString() + "]");
    EXPECT_EQ(sslErrorListToString({expired, mismatch}),
              "{" + sslErrorToString(expired) + ", " + sslErrorToString(mismatch) + "}");
    // An empty list still keeps its braces.
    EXPECT_EQ(sslErrorListToString({}), "{}");
}

} // namespace
