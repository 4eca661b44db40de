/*
 * Writes and reads BER definite lengths: below 128 as one octet, otherwise 0x80 plus the count of
 * big-endian octets that follow. The writer picks one, two or four following octets; the reader
 * takes any count from one to four the first octet states, so octetCount keeps the form read and
 * encodedSize the octets to skip.
 */
#include "Asn1Length.h"

#include <QDebug>

namespace {

constexpr int kLongFormFlag = 0x80;
constexpr int kMaxReadOctets = 4;

// Gives the octets after the first; 0 selects the short form.
int octetCountForWriting(quint32 length)
{
    if (length < 0x80)
        return 0;
    if (length < 0x100)
        return 1;
    if (length < 0x10000)
        return 2;
    // Three octets are read but never written.
    return 4;
}

} // namespace

Asn1Length::Asn1Length(quint32 length)
    : Asn1Length(length, octetCountForWriting(length))
{
}

Asn1Length::Asn1Length(quint32 length, int octetCount)
    : m_isNull(false)
    , m_octetCount(octetCount)
    , m_length(length)
{
}

QByteArray Asn1Length::toByteArray() const
{
    if (m_isNull)
        return {};
    if (m_octetCount == 0)
        return QByteArray(1, char(m_length));
    QByteArray octets(1, char(kLongFormFlag | m_octetCount));
    // Big-endian: 300 with two octets gives 82 01 2c.
    for (int shift = 8 * (m_octetCount - 1); shift >= 0; shift -= 8)
        octets.append(char((m_length >> shift) & 0xFF));
    return octets;
}

Asn1Length Asn1Length::fromByteArray(QByteArrayView data)
{
    if (data.isEmpty())
        return {};
    const auto first = quint8(data[0]);
    if ((first & kLongFormFlag) == 0)
        return Asn1Length(first, 0);
    const int count = first & 0x7F;
    // Count 0 is the indefinite form 0x80; more than four would overflow a quint32.
    if (count == 0 || count > kMaxReadOctets) {
        qCritical().nospace() << "Unsupported Length octets number: " << count;
        return {};
    }
    // A stated count with too few octets fails without a log.
    if (data.size() < 1 + count)
        return {};
    quint32 length = 0;
    for (int i = 1; i <= count; ++i)
        length = length << 8 | quint8(data[i]);
    return Asn1Length(length, count);
}

Asn1Length Asn1Length::takeFromByteArray(QByteArray &data)
{
    const Asn1Length length = fromByteArray(data);
    if (!length.isNull())
        data.remove(0, length.encodedSize());
    return length;
}
