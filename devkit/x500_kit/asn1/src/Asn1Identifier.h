#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The identifier octets of one BER value: class, constructed flag and tag
// number. Tag numbers up to 127 are handled (one octet, or 0x1F and one more);
// a universal tag number 0 is reserved and never decodes.
class Asn1Identifier
{
public:
    enum TagClass { Universal = 0, Application = 1, ContextSpecific = 2, Private = 3 };

    // The null identifier: class -1, constructed -1, tag number 0.
    Asn1Identifier() = default;
    Asn1Identifier(int tagClass, bool isConstructed, int tagNumber);

    bool isNull() const { return m_isNull; }
    int tagClass() const { return m_tagClass; }
    // -1 for the null identifier.
    int constructed() const { return m_constructed; }
    bool isConstructed() const { return m_constructed == 1; }
    int tagNumber() const { return m_tagNumber; }

    // Class, constructed flag and tag number; the null flag is not compared.
    bool operator==(const Asn1Identifier &other) const;

    // Empty for tag numbers of 128 or more and for the null identifier.
    QByteArray toByteArray() const;
    // The number of octets toByteArray gives.
    int encodedSize() const { return m_tagNumber > 30 ? 2 : 1; }

    // Decodes the identifier at the front of data; null when the octets are
    // missing or describe a form this codec does not read.
    static Asn1Identifier decode(QByteArrayView data);
    // As decode, then removes the identifier's octets; data is unchanged on
    // failure.
    static Asn1Identifier takeFromByteArray(QByteArray &data);

    static const Asn1Identifier boolean;
    static const Asn1Identifier integer;
    static const Asn1Identifier octetString;
    static const Asn1Identifier null;
    static const Asn1Identifier enumerated;
    static const Asn1Identifier sequence;
    static const Asn1Identifier set;

private:
    bool m_isNull = true;
    int m_tagClass = -1;
    int m_constructed = -1;
    int m_tagNumber = 0;
};
