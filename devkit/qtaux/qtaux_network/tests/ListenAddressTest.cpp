/*
 * Checks how a listen host is parsed. literal() takes only a numeric address, trimming surrounding
 * spaces and allowing brackets around IPv6 alone, and gives a null address for anything else.
 * resolve() also looks names up, and fills the error string whenever it returns null.
 */
#include "ListenAddress.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Names, a bracketed IPv4 address, unbalanced or empty brackets and a wildcard all count as not an
// address. isNull is compared as well as equality.
TEST(ListenAddressTest, AddressesAreTakenAsWrittenAndNothingElseIsOne)
{
    const struct
    {
        const char *host;
        QHostAddress expected; // null: not an address
    } cases[] = {
            {"127.0.0.1", QHostAddress::LocalHost},
            {" 127.0.0.1 ", QHostAddress::LocalHost},
            {"::1", QHostAddress::LocalHostIPv6},
            {"[::1]", QHostAddress::LocalHostIPv6},
            {"0.0.0.0", QHostAddress::AnyIPv4},
            {"::", QHostAddress::AnyIPv6},
            {"[::]", QHostAddress::AnyIPv6},
            {"localhost", QHostAddress()},
            {"[127.0.0.1]", QHostAddress()},
            {"[::1", QHostAddress()},
            {"::1]", QHostAddress()},
            {"[]", QHostAddress()},
            {"*", QHostAddress()},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.host);
        const QHostAddress address = ListenAddress::literal(QString::fromLatin1(testCase.host));
        EXPECT_EQ(address, testCase.expected);
        EXPECT_EQ(address.isNull(), testCase.expected.isNull());
    }
}

// The error is not cleared between the first two calls, so it must stay empty through both
// successes. It is cleared after the failed lookup, so the bracketed IPv4 case must set its own.
TEST(ListenAddressTest, ANameIsResolvedAndOneThatDoesNotResolveSaysWhy)
{
    QString error;
    EXPECT_EQ(ListenAddress::resolve(QStringLiteral("[::1]"), &error), QHostAddress::LocalHostIPv6);
    EXPECT_TRUE(ListenAddress::resolve(QStringLiteral("localhost"), &error).isLoopback());
    EXPECT_TRUE(error.isEmpty());

    // .invalid never resolves (RFC 2606).
    EXPECT_TRUE(ListenAddress::resolve(QStringLiteral("no-such-host.invalid"), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_TRUE(ListenAddress::resolve(QStringLiteral("[127.0.0.1]"), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
