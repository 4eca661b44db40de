/*
 * Encodes and decodes BER identifier octets: the class in the top two bits, the constructed flag
 * in bit 0x20, and the tag number in the low five bits or, from 31 to 127, in one octet after a
 * 0x1F marker. decode rejects every form toByteArray cannot write back, so an identifier it
 * returns re-encodes to the same octets and encodedSize tells how many to skip.
 */
#include "Asn1Identifier.h"

namespace {

// All five low bits set in the first octet means the tag number follows in the next octet.
constexpr int kLongTagMarker = 0x1F;
constexpr int kMaxTagNumber = 127;

} // namespace

const Asn1Identifier Asn1Identifier::boolean(Universal, false, 1);
const Asn1Identifier Asn1Identifier::integer(Universal, false, 2);
const Asn1Identifier Asn1Identifier::octetString(Universal, false, 4);
const Asn1Identifier Asn1Identifier::null(Universal, false, 5);
const Asn1Identifier Asn1Identifier::enumerated(Universal, false, 10);
const Asn1Identifier Asn1Identifier::sequence(Universal, true, 16);
const Asn1Identifier Asn1Identifier::set(Universal, true, 17);

Asn1Identifier::Asn1Identifier(int tagClass, bool isConstructed, int tagNumber)
    : m_isNull(false)
    , m_tagClass(tagClass)
    , m_constructed(isConstructed ? 1 : 0)
    , m_tagNumber(tagNumber)
{
}

bool Asn1Identifier::operator==(const Asn1Identifier &other) const
{
    return m_tagClass == other.m_tagClass && m_constructed == other.m_constructed
           && m_tagNumber == other.m_tagNumber;
}

QByteArray Asn1Identifier::toByteArray() const
{
    if (m_isNull || m_tagNumber < 0 || m_tagNumber > kMaxTagNumber)
        return {};
    // Context-specific constructed tag 3 gives 2 << 6 | 0x20 | 3 = 0xa3; tag 40 takes the long
    // form, 0x9f then 0x28.
    const char leading = char((m_tagClass & 0x03) << 6 | (m_constructed == 1 ? 0x20 : 0x00));
    if (m_tagNumber < kLongTagMarker)
        return QByteArray(1, char(leading | m_tagNumber));
    QByteArray octets(1, char(leading | kLongTagMarker));
    octets.append(char(m_tagNumber));
    return octets;
}

Asn1Identifier Asn1Identifier::decode(QByteArrayView data)
{
    if (data.isEmpty())
        return {};
    const auto first = quint8(data[0]);
    const int tagClass = first >> 6;
    const bool isConstructed = (first & 0x20) != 0;
    int tagNumber = first & kLongTagMarker;
    if (tagNumber == kLongTagMarker) {
        // A set top bit would continue the number into a third octet, past 127.
        if (data.size() < 2 || (quint8(data[1]) & 0x80) != 0)
            return {};
        tagNumber = quint8(data[1]);
        // A long form holding a number that fits the short form is not
        // canonical; reading it as one octet would misplace the length.
        if (tagNumber < kLongTagMarker)
            return {};
    }
    // Rejected with the constructed bit too, so 0x20 fails like 0x00.
    if (tagClass == Universal && tagNumber == 0)
        return {};
    return Asn1Identifier(tagClass, isConstructed, tagNumber);
}

Asn1Identifier Asn1Identifier::takeFromByteArray(QByteArray &data)
{
    const Asn1Identifier identifier = decode(data);
    if (!identifier.isNull())
        data.remove(0, identifier.encodedSize());
    return identifier;
}
