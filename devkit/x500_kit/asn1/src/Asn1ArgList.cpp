#include "Asn1ArgList.h"

#include "Asn1Length.h"

namespace {

constexpr int kMaxIntegerOctets = 4;

QByteArray integerContents(int value)
{
    QByteArray octets;
    for (int shift = 24; shift >= 0; shift -= 8)
        octets.append(char((quint32(value) >> shift) & 0xFF));
    // Leading octets go while the next one still carries the sign.
    while (octets.size() > 1
           && ((octets[0] == char(0x00) && (quint8(octets[1]) & 0x80) == 0)
               || (octets[0] == char(0xFF) && (quint8(octets[1]) & 0x80) != 0)))
        octets.remove(0, 1);
    return octets;
}

} // namespace

void Asn1ArgList::append(const Asn1Identifier &identifier, const QByteArray &contents)
{
    m_offsets.append(m_data.size());
    m_data.append(identifier.toByteArray());
    m_data.append(Asn1Length(quint32(contents.size())).toByteArray());
    m_data.append(contents);
}

void Asn1ArgList::appendInt(const Asn1Identifier &identifier, int value)
{
    append(identifier, integerContents(value));
}

void Asn1ArgList::appendBoolean(bool value)
{
    append(Asn1Identifier::boolean, QByteArray(1, value ? char(0xFF) : char(0x00)));
}

void Asn1ArgList::appendInteger(int value)
{
    appendInt(Asn1Identifier::integer, value);
}

void Asn1ArgList::appendEnumerated(int value)
{
    appendInt(Asn1Identifier::enumerated, value);
}

void Asn1ArgList::appendNull()
{
    append(Asn1Identifier::null, {});
}

void Asn1ArgList::appendOctetString(const QByteArray &bytes)
{
    append(Asn1Identifier::octetString, bytes);
}

void Asn1ArgList::appendOctetString(const QString &text)
{
    append(Asn1Identifier::octetString, text.toUtf8());
}

void Asn1ArgList::appendSequence(const Asn1ArgList &list)
{
    append(Asn1Identifier::sequence, list.m_data);
}

void Asn1ArgList::appendSet(const Asn1ArgList &list)
{
    append(Asn1Identifier::set, list.m_data);
}

void Asn1ArgList::appendContextConstructed(int tag, const Asn1ArgList &list)
{
    append(Asn1Identifier(Asn1Identifier::ContextSpecific, true, tag), list.m_data);
}

void Asn1ArgList::appendContextPrimitive(int tag, const QString &text)
{
    append(Asn1Identifier(Asn1Identifier::ContextSpecific, false, tag), text.toUtf8());
}

bool Asn1ArgList::fromByteArray(const QByteArray &data, Asn1ArgList &list)
{
    QList<qint64> offsets;
    qsizetype position = 0;
    while (position < data.size()) {
        offsets.append(position);
        const QByteArrayView rest = QByteArrayView(data).sliced(position);
        const Asn1Identifier identifier = Asn1Identifier::decode(rest);
        if (identifier.isNull())
            return false;
        const Asn1Length length = Asn1Length::fromByteArray(rest.sliced(identifier.encodedSize()));
        if (length.isNull())
            return false;
        position += identifier.encodedSize() + length.encodedSize();
        if (qint64(length.length()) > qint64(data.size() - position))
            return false;
        position += qsizetype(length.length());
    }
    list.m_data = data;
    list.m_offsets = offsets;
    return true;
}

bool Asn1ArgList::element(int index, Element &out) const
{
    if (index < 0 || index >= m_offsets.size())
        return false;
    const qsizetype start = m_offsets[index];
    const qsizetype end = index + 1 < m_offsets.size() ? m_offsets[index + 1] : m_data.size();
    const QByteArrayView value = QByteArrayView(m_data).sliced(start, end - start);
    const Asn1Identifier identifier = Asn1Identifier::decode(value);
    if (identifier.isNull())
        return false;
    const Asn1Length length = Asn1Length::fromByteArray(value.sliced(identifier.encodedSize()));
    if (length.isNull())
        return false;
    const qsizetype headerSize = identifier.encodedSize() + length.encodedSize();
    if (qint64(length.length()) > qint64(value.size() - headerSize))
        return false;
    out = {identifier, start + headerSize, qsizetype(length.length())};
    return true;
}

Asn1Identifier Asn1ArgList::identifier(int index) const
{
    Element value;
    return element(index, value) ? value.identifier : Asn1Identifier();
}

bool Asn1ArgList::rawValue(int index, bool withIdentifierAndLength, QByteArray &out) const
{
    Element value;
    if (!element(index, value))
        return false;
    if (withIdentifierAndLength) {
        const qsizetype start = m_offsets[index];
        out = m_data.sliced(start, value.contentOffset + value.contentSize - start);
    } else {
        out = m_data.sliced(value.contentOffset, value.contentSize);
    }
    return true;
}

bool Asn1ArgList::contents(int index, const Asn1Identifier &expected, QByteArray &out) const
{
    Element value;
    if (!element(index, value) || !(value.identifier == expected))
        return false;
    out = m_data.sliced(value.contentOffset, value.contentSize);
    return true;
}

bool Asn1ArgList::readInt(int index, const Asn1Identifier &expected, int &out) const
{
    QByteArray octets;
    if (!contents(index, expected, octets) || octets.isEmpty()
        || octets.size() > kMaxIntegerOctets)
        return false;
    // Sign-extend from the first octet, then shift the rest in.
    quint32 value = (quint8(octets[0]) & 0x80) != 0 ? 0xFFFFFFFFu : 0u;
    for (const char octet : octets)
        value = value << 8 | quint8(octet);
    out = int(value);
    return true;
}

bool Asn1ArgList::readInteger(int index, int &out) const
{
    return readInt(index, Asn1Identifier::integer, out);
}

bool Asn1ArgList::readEnumerated(int index, int &out) const
{
    return readInt(index, Asn1Identifier::enumerated, out);
}

bool Asn1ArgList::readOctetString(int index, QByteArray &out) const
{
    return contents(index, Asn1Identifier::octetString, out);
}

bool Asn1ArgList::readOctetString(int index, QString &out) const
{
    QByteArray octets;
    if (!contents(index, Asn1Identifier::octetString, octets))
        return false;
    out = QString::fromUtf8(octets);
    return true;
}

bool Asn1ArgList::readList(int index, const Asn1Identifier &expected, Asn1ArgList &out) const
{
    QByteArray octets;
    return contents(index, expected, octets) && fromByteArray(octets, out);
}

bool Asn1ArgList::readSequence(int index, Asn1ArgList &out) const
{
    return readList(index, Asn1Identifier::sequence, out);
}

bool Asn1ArgList::readSet(int index, Asn1ArgList &out) const
{
    return readList(index, Asn1Identifier::set, out);
}
