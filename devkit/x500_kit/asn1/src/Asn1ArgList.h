#pragma once

#include "Asn1Identifier.h"

#include <QByteArray>
#include <QList>
#include <QVarLengthArray>
#include <QString>

#include <memory>

// An ordered list of BER-encoded values: built by appending typed values,
// read back by index. A SEQUENCE or SET is one value whose contents are a
// list's encoding of their own, parsed only when read, so nothing recurses.
// A value type with implicitly shared data.
class Asn1ArgList
{
public:
    // A list parsed from bytes and every list read from inside it decode at
    // most this many values together: each value costs an index entry ten to
    // twenty times its two smallest octets, so a message of empty values
    // would otherwise cost gigabytes before anything reads it.
    static constexpr qsizetype kMaxDecodedValues = 1 << 20;

    int size() const { return int(m_elements.size()); }
    bool isEmpty() const { return m_elements.isEmpty(); }
    // The concatenated encodings of every value appended or parsed.
    QByteArray toByteArray() const;

    void appendBoolean(bool value);
    // Minimal two's-complement contents.
    void appendInteger(int value);
    void appendEnumerated(int value);
    void appendNull();
    void appendOctetString(const QByteArray &bytes);
    // The UTF-8 octets of text.
    void appendOctetString(const QString &text);
    void appendSequence(const Asn1ArgList &list);
    void appendSet(const Asn1ArgList &list);
    void appendContextConstructed(int tag, const Asn1ArgList &list);
    void appendContextPrimitive(int tag, const QString &text);

    // Parses data as complete values to its last octet; on failure list is
    // left unchanged. Empty data gives an empty list. Fails, too, once the
    // values decoded from data pass kMaxDecodedValues.
    static bool fromByteArray(const QByteArray &data, Asn1ArgList &list);
    // As above; isOverLimit tells whether the parse failed for passing
    // kMaxDecodedValues.
    static bool fromByteArray(const QByteArray &data, Asn1ArgList &list, bool *isOverLimit);
    // Whether a parse of this list's bytes (the list itself or one read from
    // inside it) failed for passing kMaxDecodedValues.
    bool isOverDecodedValueLimit() const;

    // Readers give false and leave out unchanged on a wrong index, another
    // identifier, a length that does not decode or fit, or (integers) contents
    // of other than one to four octets.
    bool rawValue(int index, bool withIdentifierAndLength, QByteArray &out) const;
    bool readInteger(int index, int &out) const;
    bool readEnumerated(int index, int &out) const;
    bool readOctetString(int index, QByteArray &out) const;
    bool readOctetString(int index, QString &out) const;
    // The contents in place, valid while this list or a copy of it lives.
    bool readOctetString(int index, QByteArrayView &out) const;
    bool readSequence(int index, Asn1ArgList &out) const;
    bool readSet(int index, Asn1ArgList &out) const;
    // The contents of the value at index parsed as a list, whatever its
    // identifier.
    bool readContents(int index, Asn1ArgList &out) const;
    // The identifier of the value at index; null for an index out of range.
    Asn1Identifier identifier(int index) const;

private:
    // Where a value lies in the data, found once when it is appended or
    // parsed: reading it again decodes nothing.
    struct Element
    {
        Asn1Identifier identifier;
        qsizetype start = 0;
        qsizetype contentOffset = 0;
        qsizetype contentSize = 0;
    };

    // Values still to be decoded from one parsed array, shared by the lists
    // read from inside it; negative once a parse went past the limit.
    using ValueBudget = std::shared_ptr<qsizetype>;

    static bool parse(const QByteArray &data, qsizetype begin, qsizetype end,
                      const ValueBudget &budget, Asn1ArgList &list);
    void detachWindow();
    void append(const Asn1Identifier &identifier, const QByteArray &contents);
    void appendInt(const Asn1Identifier &identifier, int value);
    bool element(int index, Element &out) const;
    bool contents(int index, const Asn1Identifier &expected, QByteArray &out) const;
    bool readInt(int index, const Asn1Identifier &expected, int &out) const;
    bool readList(int index, const Asn1Identifier *expected, Asn1ArgList &out) const;

    // A list read from inside another shares that list's data: its values
    // are the bytes from m_begin to m_end, at the offsets of m_data.
    QByteArray m_data;
    qsizetype m_begin = 0;
    qsizetype m_end = 0;
    // Most lists of a message hold two to four values: they stay inline.
    QVarLengthArray<Element, 4> m_elements;
    ValueBudget m_valueBudget;
};
