/*
 * Tests the plain LDAP value types: which integers the result code accepts and how it prints, how
 * LdapResult prints and when it counts as null, how negative search limits are clamped, and how
 * attribute names are compared. Failed conversions are checked through the captured critical log
 * lines.
 */
#include "LdapAttribute.h"
#include "LdapResult.h"
#include "LdapSearchParameters.h"
#include "LdapSearchPresentFilter.h"

#include "test_support/LogCapturingTest.h"

namespace {

class LdapRecordsTest : public test_support::LogCapturingTest
{
};

TEST_F(LdapRecordsTest, ResultCodesAreTheRfcListOnly)
{
    // The 39 accepted codes. Values in the gaps, such as 9, 15 or 22 to 31, must be rejected.
    const QList<int> listed = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13,
                               14, 16, 17, 18, 19, 20, 21, 32, 33, 34, 36, 48, 49,
                               50, 51, 52, 53, 54, 64, 65, 66, 67, 68, 69, 71, 80};
    // The range -1 to 256 holds 258 values. Each rejected value logs one critical line, so 258 -
    // 39 = 219 lines are expected.
    for (int value = -1; value <= 256; ++value) {
        // Preset to Busy to show that a failed fromInt leaves the output unchanged.
        LdapResultCode code = LdapResultCode::Busy;
        const bool isListed = listed.contains(value);
        EXPECT_EQ(LdapResultCode::fromInt(value, &code), isListed) << value;
        EXPECT_EQ(int(code.value()), isListed ? value : int(LdapResultCode::Busy)) << value;
    }
    const QList<test_support::CapturedLogLine> lines = logs().linesOfType(QtCriticalMsg);
    EXPECT_EQ(lines.size(), 258 - listed.size());
    const auto logged = [&lines](const QString &text) {
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&text](const test_support::CapturedLogLine &l) { return l.text == text; });
    };
    EXPECT_TRUE(logged("Unexpected value: 9"));
    EXPECT_TRUE(logged("Unexpected value: 81"));

    // A default-constructed code prints as Other (80).
    const QList<QPair<LdapResultCode, QString>> texts = {
        {LdapResultCode::Success, "Success (0)"},
        {LdapResultCode::InvalidCredentials, "InvalidCredentials (49)"},
        {LdapResultCode::InvalidDNSyntax, "InvalidDNSyntax (34)"},
        {LdapResultCode::NotAllowedOnRDN, "NotAllowedOnRDN (67)"},
        {LdapResultCode::AffectsMultipleDSAs, "AffectsMultipleDSAs (71)"},
        {LdapResultCode(), "Other (80)"},
    };
    for (const auto &[code, text] : texts)
        EXPECT_EQ(code.toString(), text);
}

TEST_F(LdapRecordsTest, ResultTextShowsEveryField)
{
    // A default result has code Other with empty strings and counts as null; giving it a real code
    // and text makes it non-null.
    EXPECT_EQ(LdapResult().toString(), "m_code=Other (80), m_dn=, m_diagnosticMessage=");
    EXPECT_TRUE(LdapResult().isNull());
    const LdapResult result(LdapResultCode::NoSuchObject, "dc=org", "no such");
    EXPECT_FALSE(result.isNull());
    EXPECT_EQ(result.toString(), "m_code=NoSuchObject (32), m_dn=dc=org, m_diagnosticMessage=no such");
}

TEST_F(LdapRecordsTest, NegativeSearchLimitsMeanNoLimit)
{
    // Negative size and time limits (-5 and -1) are both stored as 0.
    const LdapSearchParameters parameters("dc=x", LdapSearchScope::BaseObject,
                                          LdapDerefAliases::NeverDerefAliases, -5, -1, true,
                                          QSharedPointer<LdapSearchPresentFilter>::create("cn"),
                                          {});
    EXPECT_EQ(parameters.sizeLimit(), 0);
    EXPECT_EQ(parameters.timeLimit(), 0);
}

TEST_F(LdapRecordsTest, ValuesAndNames)
{
    EXPECT_TRUE(ldapValuesToStrings({}).isEmpty());
    // Values are decoded as UTF-8, so the non-ASCII character comes back intact.
    EXPECT_EQ(ldapValuesToStrings({QStringLiteral("Zoë").toUtf8(), "b"}),
              QStringList({QStringLiteral("Zoë"), "b"}));

    struct Case
    {
        QString a;
        QString b;
        bool equal;
    };
    // Only ASCII letters are folded: the long s and the accented capital do not match their
    // look-alikes.
    const QList<Case> cases = {
        {"mail", "MAIL", true},
        {"jpegPhoto", "jpegphoto", true},
        {"mail", "mail2", false},
        {"", "", true},
        {QStringLiteral("ſn"), "sn", false}, // only ASCII letters fold
        {QStringLiteral("É"), QStringLiteral("é"), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ldapAttributeNamesEqual(c.a, c.b), c.equal) << qPrintable(c.a + " " + c.b);
        // The byte-based variant must give the same answer as the QString one for the same names.
        EXPECT_EQ(ldapAttributeNamesEqualUtf8(c.a.toUtf8(), c.b.toUtf8()), c.equal)
            << qPrintable(c.a + " " + c.b);
    }
}

} // namespace
