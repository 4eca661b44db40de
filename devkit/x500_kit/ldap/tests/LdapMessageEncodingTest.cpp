/*
 * Checks the LDAP message codec against hand-written BER octets in both directions. Requests are
 * framed with LDAPMessageFrame and compared as spaced hex, so a mismatch shows the differing
 * octets next to the case name. Responses are decoded with LDAPMessage::createFromByteArray from
 * the frame contents only (messageID and protocolOp, without the outer SEQUENCE), and the tests
 * then check the type, the id, the result fields or the entry attributes. The captured log lets
 * each test count the critical lines a decoding path must or must not emit. Unreadable input ends
 * either in a message whose isNull() is true or in no message at all.
 */
#include "impl/LDAPMessage.h"
#include "impl/LDAPMessageAbandonRequest.h"
#include "impl/LDAPMessageAddRequest.h"
#include "impl/LDAPMessageBindRequest.h"
#include "impl/LDAPMessageCompareRequest.h"
#include "impl/LDAPMessageDeleteRequest.h"
#include "impl/LDAPMessageFrame.h"
#include "impl/LDAPMessageModifyDNRequest.h"
#include "impl/LDAPMessageModifyRequest.h"
#include "impl/LDAPMessageSearchRequest.h"
#include "impl/LDAPMessageSearchResultEntry.h"
#include "impl/LDAPMessageUnbindRequest.h"
#include "impl/LDAPMessageWithResult.h"

#include "HexBytes.h"

#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchPresentFilter.h"

#include "test_support/LogCapturingTest.h"

#include <functional>
#include <memory>

using namespace ldap_impl;

namespace {

// Adds the outer LDAPMessage SEQUENCE through a frame, giving the complete octets a client would
// put on the wire.
QByteArray framed(const LDAPMessage &message)
{
    return LDAPMessageFrame::fromMessage(message).toByteArray();
}

// Search settings are fixed so that the search cases differ only in filter, attributes and id:
// base "dc=x", whole subtree, always dereference, size limit 0, time limit 8, typesOnly false.
// That is why the same run of octets after the base appears in every expected search encoding.
LdapSearchParameters searchParameters(const QSharedPointer<LdapSearchFilter> &filter,
                                      const QStringList &attributes = {})
{
    return LdapSearchParameters("dc=x", LdapSearchScope::WholeSubtree,
                                LdapDerefAliases::DerefAlways, 0, 8, false, filter, attributes);
}

// One encoding case. write is only called inside the test loop, where name labels any mismatch,
// and expected already holds the outer SEQUENCE.
struct RequestCase
{
    const char *name;
    std::function<QByteArray()> write;
    QByteArray expected;
};

class LdapMessageEncodingTest : public test_support::LogCapturingTest
{
protected:
    // Puts the decoded message in a unique_ptr so it is deleted when the test scope ends. A null
    // result converts to false, which is what the EXPECT_FALSE checks on undecodable input rely
    // on.
    static std::unique_ptr<LDAPMessage> read(const QByteArray &bytes)
    {
        return std::unique_ptr<LDAPMessage>(LDAPMessage::createFromByteArray(bytes));
    }
};

TEST_F(LdapMessageEncodingTest, RequestsAreWrittenByteForByte)
{
    // Edge cases in the table: an anonymous bind still writes its empty name and password as
    // zero-length elements, and ids above 127 need two INTEGER octets (301 is 0x012d, 300 is
    // 0x012c). A search with a null filter gives an empty protocolOp, so its whole frame is only
    // five octets long.
    const QList<RequestCase> cases = {
        {"bind", [] { return framed(LDAPMessageBindRequest(1, "cn=a", "pw")); },
         hex("3012 020101 600d 020103 0404636e3d61 80027077")},
        {"anonymous bind", [] { return framed(LDAPMessageBindRequest(7, "", "")); },
         hex("300c 020107 6007 020103 0400 8000")},
        {"unbind", [] { return framed(LDAPMessageUnbindRequest(2)); }, hex("3005 020102 4200")},
        {"abandon", [] { return framed(LDAPMessageAbandonRequest(3, 2)); },
         hex("3006 020103 500102")},
        {"abandon of a two-octet id", [] { return framed(LDAPMessageAbandonRequest(301, 300)); },
         hex("3008 0202012d 5002012c")},
        {"delete", [] { return framed(LDAPMessageDeleteRequest(3, "cn=a")); },
         hex("3009 020103 4a04636e3d61")},
        {"search, present filter, no attributes",
         [] {
             // An empty attribute list is not left out: it is still written as an empty SEQUENCE
             // at the end of the request.
             return framed(LDAPMessageSearchRequest(
                 4, searchParameters(QSharedPointer<LdapSearchPresentFilter>::create("uid"))));
         },
         hex("3021 020104 631c 040464633d78 0a0102 0a0103 020100 020108 010100 8703756964 3000")},
        {"search, equality filter, two attributes",
         [] {
             // Combines a two-octet message id, an equality filter and two requested attributes,
             // so every length in this frame is larger than in the present-filter case.
             return framed(LDAPMessageSearchRequest(
                 300, searchParameters(
                          QSharedPointer<LdapSearchEqualityMatchFilter>::create("uid", "abc"),
                          {"cn", "mail"})));
         },
         hex("3033 0202012c 632d 040464633d78 0a0102 0a0103 020100 020108 010100"
             " a30a04037569640403616263 300a 0402636e 04046d61696c")},
        {"search without a filter is empty",
         [] { return framed(LDAPMessageSearchRequest(5, searchParameters(nullptr))); },
         hex("3005 020105 6300")},
        {"compare",
         [] { return framed(LDAPMessageCompareRequest(6, "cn=a", "sn", QByteArray("\x00z", 2))); },
         hex("3015 020106 6e10 0404636e3d61 3008 0402736e 0402007a")},
        {"modifyDN without new superior",
         [] { return framed(LDAPMessageModifyDNRequest(8, "cn=a", "cn=b", true, "")); },
         hex("3014 020108 6c0f 0404636e3d61 0404636e3d62 0101ff")},
        {"modifyDN with new superior",
         [] { return framed(LDAPMessageModifyDNRequest(8, "cn=a", "cn=b", false, "o=z")); },
         hex("3019 020108 6c14 0404636e3d61 0404636e3d62 010100 80036f3d7a")},
        {"add",
         [] {
             // Attributes and their values must come out in the order given, so "x" is written
             // before "y".
             return framed(LDAPMessageAddRequest(
                 9, "cn=a", {LdapAttribute("cn", {"a"}), LdapAttribute("sn", {"x", "y"})}));
         },
         hex("3026 020109 6821 0404636e3d61 3019 3009 0402636e 3103 040161"
             " 300c 0402736e 3106 040178 040179")},
        {"modify",
         [] {
             // The changes are written in list order and not sorted by operation number, so
             // operation 2 comes before operation 1 in the expected octets.
             return framed(LDAPMessageModifyRequest(
                 10, "cn=a", {{2, LdapAttribute("sn", {"z"})}, {1, LdapAttribute("cn", {"a"})}}));
         },
         hex("302d 02010a 6628 0404636e3d61 3020"
             " 300e 0a0102 3009 0402736e 3103 04017a"
             " 300e 0a0101 3009 0402636e 3103 040161")},
    };
    // Compares hex text with spaces rather than raw arrays so that a failure prints readable
    // octets.
    for (const RequestCase &c : cases)
        EXPECT_EQ(c.write().toHex(' '), c.expected.toHex(' ')) << c.name;
}


// Reuses one result body and changes only its protocolOp tag octet. Each decoded type must equal
// the tag's low five bits, e.g. 0x6b & 0x1f = 11. The result code octet 0x31 is 49, which is
// InvalidCredentials.
TEST_F(LdapMessageEncodingTest, ResultResponsesAreReadByTag)
{
    struct Case
    {
        int tagOctet;
        int type;
    };
    const QList<Case> cases = {{0x61, 1}, {0x65, 5}, {0x67, 7}, {0x69, 9},
                               {0x6b, 11}, {0x6d, 13}, {0x6f, 15}};
    for (const Case &c : cases) {
        QByteArray bytes = hex("020105 610c 0a0131 04036f3d78 04026869");
        // Index 3 is the first octet after the three-octet messageID, i.e. the protocolOp
        // identifier.
        bytes[3] = char(c.tagOctet);
        const auto message = read(bytes);
        ASSERT_TRUE(message) << c.tagOctet;
        EXPECT_EQ(message->type(), c.type);
        EXPECT_EQ(message->messageId(), 5);
        const auto *withResult = dynamic_cast<const LDAPMessageWithResult *>(message.get());
        ASSERT_TRUE(withResult);
        EXPECT_EQ(withResult->result().code(), LdapResultCode::InvalidCredentials);
        EXPECT_EQ(withResult->result().dn(), "o=x");
        EXPECT_EQ(withResult->result().diagnosticMessage(), "hi");
    }
    // None of these response types may take a path that logs a critical line.
    EXPECT_EQ(criticalCount(), 0);
}

// The referral sits inside the BindResponse and the controls follow it. The reader has to step
// over both and still produce a non-null BindResponse; the static_cast below depends on tag 0x61
// having been decoded as that type.
TEST_F(LdapMessageEncodingTest, ResponsesWithTrailingControlsOrReferralsAreRead)
{
    // A BindResponse with a referral inside and controls after it.
    const auto message = read(hex("020105 611b 0a0100 0400 0400 a312 0410 6c6461703a2f2f782f"
                                  "6f3d782c633d7a a005 3003 040161"));
    ASSERT_TRUE(message);
    EXPECT_FALSE(message->isNull());
    EXPECT_EQ(static_cast<const LDAPMessageBindResponse &>(*message).result().code(),
              LdapResultCode::Success);
}

// Shows the two kinds of failure. Well-formed BER with unacceptable contents gives an object whose
// isNull() is true, with type and id -1 and critical log lines. An unsupported tag or broken BER
// gives no object at all.
TEST_F(LdapMessageEncodingTest, UnreadableResultsGiveNullMessagesOrNothing)
{
    // resultCode 9 is no RFC 4511 code.
    auto message = read(hex("020105 6107 0a0109 0400 0400"));
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->isNull());
    EXPECT_EQ(message->type(), -1);
    EXPECT_EQ(message->messageId(), -1);
    EXPECT_EQ(criticalCountStartingWith("Unexpected value: 9"), 1);
    EXPECT_EQ(criticalCountStartingWith("Wrong args."), 1);

    logs().clear();
    // A result needs all three elements, so two elements give a null message and not an absent
    // one.
    message = read(hex("020105 6105 0a0100 0400")); // diagnosticMessage missing
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->isNull());
    EXPECT_EQ(criticalCountStartingWith("Wrong args."), 1);

    logs().clear();
    // A SearchResultReference is logged with its octets and skipped.
    EXPECT_FALSE(read(hex("020105 7305 0403 6c3a2f")));
    EXPECT_EQ(criticalCountStartingWith("Unhandled LDAPMessage: 73 05 04 03 6c 3a 2f"), 1);
    // An intermediate response, a request type and a universal type neither.
    EXPECT_FALSE(read(hex("020105 7900")));
    EXPECT_FALSE(read(hex("020105 6000")));
    EXPECT_FALSE(read(hex("020105 3000")));

    logs().clear();
    // These fail at the BER level. The last one declares 8 content octets but holds 7.
    const QList<QByteArray> unparsable = {
        {},                       // nothing
        hex("020105"),            // no protocolOp
        hex("0400 6107 0a0100 0400 0400"), // messageID not an INTEGER
        hex("020105 6107 0a0100 0400 04"), // trailing octet inside
        hex("020105 6108 0a0100 0400 0400"),
    };
    for (const QByteArray &bytes : unparsable)
        EXPECT_FALSE(read(bytes)) << bytes.toHex().constData();
    // BER-level failures are returned quietly, without a critical line, unlike the value errors
    // above.
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(LdapMessageEncodingTest, EntriesKeepAttributesAndValuesInWireOrder)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool isNull;
        QList<LdapAttribute> attributes;
    };
    // An attribute with an empty name and an empty value set is kept as-is. A non-OCTET STRING
    // value, or an attribute that is a SET instead of a SEQUENCE, makes the entry null rather than
    // making the message absent.
    const QList<Case> cases = {
        {"two attributes",
         hex("020102 6425 0404636e3d61 301d 300c 0402736e 3106 040178 040179"
             " 300d 04046d61696c 3105 0403612062"),
         false,
         {LdapAttribute("sn", {"x", "y"}), LdapAttribute("mail", {"a b"})}},
        {"empty value set", hex("020102 640e 0404636e3d61 3006 3004 0400 3100"), false,
         {LdapAttribute("", {})}},
        {"no attributes", hex("020102 6408 0404636e3d61 3000"), false, {}},
        {"INTEGER among the values", hex("020102 6411 0404636e3d61 3009 3007 0400 3103 020101"),
         true, {}},
        {"attribute not a SEQUENCE", hex("020102 640c 0404636e3d61 3004 3102 0400"), true, {}},
    };
    for (const Case &c : cases) {
        const auto message = read(c.bytes);
        ASSERT_TRUE(message) << c.name;
        EXPECT_EQ(message->isNull(), c.isNull) << c.name;
        // A null entry carries nothing to compare.
        if (c.isNull)
            continue;
        // The cast is valid because tag 0x64 decodes to a SearchResultEntry and the message is not
        // null.
        const LdapEntry &entry = static_cast<const LDAPMessageSearchResultEntry &>(*message).entry();
        EXPECT_EQ(entry.dn(), "cn=a") << c.name;
        EXPECT_EQ(entry.attributes(), c.attributes) << c.name;
    }
}

// The server writes lengths from 65,536 on with three octets.
QByteArray threeOctetElement(char identifier, const QByteArray &contents)
{
    // Below 128 it uses the one-octet short form. From 128 on it always writes 0x83 and three
    // big-endian octets, even where fewer would fit: 70000 octets become 83 01 11 70, because
    // 0x011170 = 70000.
    const auto size = quint32(contents.size());
    if (size < 0x80)
        return QByteArray(1, identifier) + char(size) + contents;
    return QByteArray(1, identifier) + char(0x83) + char(size >> 16) + char(size >> 8) + char(size)
           + contents;
}

// The 70000-octet value forces the long form at every nesting level, so the decoder must add up
// the lengths correctly through all of them.
TEST_F(LdapMessageEncodingTest, AnEntryWithAThreeOctetLengthPhotoIsRead)
{
    const QByteArray photo(70000, char(0xAB));
    const QByteArray attribute = threeOctetElement(
        0x30, threeOctetElement(0x04, "jpegPhoto")
                  + threeOctetElement(0x31, threeOctetElement(0x04, photo)));
    const QByteArray message
        = hex("020103")
          + threeOctetElement(0x64, threeOctetElement(0x04, "cn=a")
                                        + threeOctetElement(0x30, attribute));
    const auto read = this->read(message);
    ASSERT_TRUE(read);
    const LdapEntry &decoded = static_cast<const LDAPMessageSearchResultEntry &>(*read).entry();
    ASSERT_EQ(decoded.attributes().size(), 1);
    // The name is looked up in upper case, so this also checks that attribute lookup ignores ASCII
    // case.
    EXPECT_EQ(decoded.attribute("JPEGPHOTO").values().value(0), photo);
}

} // namespace
