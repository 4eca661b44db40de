/*
 * Keeps BER values as one byte array plus, for each value, its identifier, start, content offset
 * and content size. Parsing records the values of a [m_begin, m_end) window of data without
 * copying it, and readList parses a window of the parent's bytes for a nested list. Appending
 * first turns a window into an owned copy, then writes identifier, length and contents. Readers
 * find an element by index, check its identifier and slice its contents. A shared budget counts
 * every value decoded by a list and the lists read from it.
 */
#include "Asn1ArgList.h"

#include "Asn1Length.h"

namespace {

// Readers accept at most four content octets, the width of int.
constexpr int kMaxIntegerOctets = 4;

// Two's complement in the fewest octets: 127 gives 7F, 128 keeps a leading 00 and gives 00 80, and
// -1 shrinks to a single FF.
QByteArray integerContents(int value)
{
    QByteArray octets;
    // All four octets, most significant first.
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

QByteArray Asn1ArgList::toByteArray() const
{
    // A list that covers all of its data returns it whole; a window is sliced out.
    if (m_begin == 0 && m_end == m_data.size())
        return m_data;
    return m_data.sliced(m_begin, m_end - m_begin);
}

// Values appended go after the window: a windowed list takes its own copy
// first.
void Asn1ArgList::detachWindow()
{
    if (m_begin == 0 && m_end == m_data.size())
        return;
    m_data = toByteArray();
    // Offsets were measured in the shared array, so each moves back by m_begin to count from the
    // start of the copy.
    for (Element &element : m_elements) {
        element.start -= m_begin;
        element.contentOffset -= m_begin;
    }
    m_begin = 0;
    m_end = m_data.size();
}

void Asn1ArgList::append(const Asn1Identifier &identifier, const QByteArray &contents)
{
    detachWindow();
    const qsizetype start = m_data.size();
    m_data.append(identifier.toByteArray());
    // The length is written from the content size.
    m_data.append(Asn1Length(quint32(contents.size())).toByteArray());
    // The content offset is taken after the identifier and length are written, so it points at the
    // first content byte.
    m_elements.append({identifier, start, m_data.size(), contents.size()});
    m_data.append(contents);
    m_end = m_data.size();
}

void Asn1ArgList::appendInt(const Asn1Identifier &identifier, int value)
{
    append(identifier, integerContents(value));
}

void Asn1ArgList::appendBoolean(bool value)
{
    // TRUE is written as one FF octet, FALSE as one 00 octet.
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
    append(Asn1Identifier::sequence, list.toByteArray());
}

void Asn1ArgList::appendSet(const Asn1ArgList &list)
{
    append(Asn1Identifier::set, list.toByteArray());
}

void Asn1ArgList::appendContextConstructed(int tag, const Asn1ArgList &list)
{
    append(Asn1Identifier(Asn1Identifier::ContextSpecific, true, tag), list.toByteArray());
}

void Asn1ArgList::appendContextPrimitive(int tag, const QString &text)
{
    append(Asn1Identifier(Asn1Identifier::ContextSpecific, false, tag), text.toUtf8());
}

bool Asn1ArgList::fromByteArray(const QByteArray &data, Asn1ArgList &list)
{
    // Through this overload a caller cannot tell a spent budget from bad bytes.
    bool isOverLimit = false;
    return fromByteArray(data, list, &isOverLimit);
}

bool Asn1ArgList::fromByteArray(const QByteArray &data, Asn1ArgList &list, bool *isOverLimit)
{
    // Each top-level parse starts a fresh budget of kMaxDecodedValues, which lists read from the
    // result go on spending.
    const ValueBudget budget = std::make_shared<qsizetype>(kMaxDecodedValues);
    const bool isParsed = parse(data, 0, data.size(), budget, list);
    *isOverLimit = *budget < 0;
    return isParsed;
}

bool Asn1ArgList::isOverDecodedValueLimit() const
{
    // A list built only by appending has no budget and is never over the limit.
    return m_valueBudget && *m_valueBudget < 0;
}

// Walks [begin, end) one value at a time: identifier, then length, then a check that the contents
// end by end. The elements are stored into list only when the whole range parses, so on failure
// list keeps what it held.
bool Asn1ArgList::parse(const QByteArray &data, qsizetype begin, qsizetype end,
                        const ValueBudget &budget, Asn1ArgList &list)
{
    QVarLengthArray<Element, 4> elements;
    qsizetype position = begin;
    while (position < end) {
        // Each value costs one unit before it is decoded, so values read through nested lists
        // count against the same total.
        if (--*budget < 0)
            return false;
        const QByteArrayView rest = QByteArrayView(data).sliced(position, end - position);
        const Asn1Identifier identifier = Asn1Identifier::decode(rest);
        if (identifier.isNull())
            return false;
        const Asn1Length length = Asn1Length::fromByteArray(rest.sliced(identifier.encodedSize()));
        if (length.isNull())
            return false;
        const qsizetype contentOffset = position + identifier.encodedSize() + length.encodedSize();
        if (qint64(length.length()) > qint64(end - contentOffset))
            return false;
        elements.append({identifier, position, contentOffset, qsizetype(length.length())});
        // Contents are skipped, not parsed: nested values are decoded only when readList asks for
        // them.
        position = contentOffset + qsizetype(length.length());
    }
    // Assigning a QByteArray shares its data under Qt's implicit sharing, so the window refers to
    // the caller's bytes without copying them.
    list.m_data = data;
    list.m_begin = begin;
    list.m_end = end;
    list.m_elements = std::move(elements);
    // The budget travels with the list so that readList can charge nested values to it.
    list.m_valueBudget = budget;
    return true;
}

bool Asn1ArgList::element(int index, Element &out) const
{
    // Negative and too-large indexes return false and leave out as it was.
    if (index < 0 || index >= m_elements.size())
        return false;
    out = m_elements[index];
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
        // From the identifier's first byte through the last content byte: the value's whole
        // encoding.
        out = m_data.sliced(value.start, value.contentOffset + value.contentSize - value.start);
    } else {
        out = m_data.sliced(value.contentOffset, value.contentSize);
    }
    return true;
}

bool Asn1ArgList::contents(int index, const Asn1Identifier &expected, QByteArray &out) const
{
    Element value;
    // An index out of range or a different identifier returns false without touching out.
    if (!element(index, value) || !(value.identifier == expected))
        return false;
    out = m_data.sliced(value.contentOffset, value.contentSize);
    return true;
}

bool Asn1ArgList::readInt(int index, const Asn1Identifier &expected, int &out) const
{
    QByteArray octets;
    // Empty contents, or more than four octets, cannot be read as an int.
    if (!contents(index, expected, octets) || octets.isEmpty()
        || octets.size() > kMaxIntegerOctets)
        return false;
    // Sign-extend from the first octet, then shift the rest in.
    quint32 value = (quint8(octets[0]) & 0x80) != 0 ? 0xFFFFFFFFu : 0u;
    // Example: octets FF 7F start from FFFFFFFF, shift in FF and then 7F, and end as FFFFFF7F,
    // which is -129.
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
    Element value;
    if (!element(index, value) || !(value.identifier == Asn1Identifier::octetString))
        return false;
    // Invalid UTF-8 still succeeds: QString::fromUtf8 replaces each bad sequence.
    out = QString::fromUtf8(QByteArrayView(m_data).sliced(value.contentOffset, value.contentSize));
    return true;
}

bool Asn1ArgList::readOctetString(int index, QByteArrayView &out) const
{
    Element value;
    if (!element(index, value) || !(value.identifier == Asn1Identifier::octetString))
        return false;
    // The view points into m_data, so it is valid only while this list's data lives on unchanged.
    out = QByteArrayView(m_data).sliced(value.contentOffset, value.contentSize);
    return true;
}

// The inner list shares this list's data and value budget: nothing is
// copied. A list that was appended to has no budget yet: its bytes are the
// list's own.
bool Asn1ArgList::readList(int index, const Asn1Identifier *expected, Asn1ArgList &out) const
{
    Element value;
    if (!element(index, value) || (expected && !(value.identifier == *expected)))
        return false;
    // A list built by appending has no budget, so its nested read starts a fresh one, which the
    // inner list then passes on to lists read from it.
    ValueBudget budget = m_valueBudget ? m_valueBudget
                                       : std::make_shared<qsizetype>(kMaxDecodedValues);
    // Only the contents range is parsed, so the inner list's window lies inside the parent's data
    // and its offsets count from the start of that data.
    return parse(m_data, value.contentOffset, value.contentOffset + value.contentSize, budget,
                 out);
}

bool Asn1ArgList::readSequence(int index, Asn1ArgList &out) const
{
    return readList(index, &Asn1Identifier::sequence, out);
}

bool Asn1ArgList::readSet(int index, Asn1ArgList &out) const
{
    return readList(index, &Asn1Identifier::set, out);
}

bool Asn1ArgList::readContents(int index, Asn1ArgList &out) const
{
    // Reads any value's contents as a list, whatever its identifier.
    return readList(index, nullptr, out);
}
