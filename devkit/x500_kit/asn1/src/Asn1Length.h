#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The definite length octets of one BER value. Written in the short form
// below 128, else with one, two or four following octets; read with one to
// four following octets. The indefinite form (0x80) and longer forms do not
// decode.
class Asn1Length
{
public:
    // The null length: octet count -1.
    Asn1Length() = default;
    explicit Asn1Length(quint32 length);

    bool isNull() const { return m_isNull; }
    // 0 for the short form, else the number of octets after the first; -1
    // when null.
    int octetCount() const { return m_octetCount; }
    quint32 length() const { return m_length; }
    // The number of octets toByteArray gives; 0 when null.
    int encodedSize() const { return m_isNull ? 0 : 1 + m_octetCount; }

    // Empty for the null length.
    QByteArray toByteArray() const;

    // Decodes the length octets at the front of data. Null when octets are
    // missing (silently) or the form is unsupported (one critical log line
    // "Unsupported Length octets number: " with the count).
    static Asn1Length fromByteArray(QByteArrayView data);
    // As fromByteArray, then removes the octets; data unchanged on failure.
    static Asn1Length takeFromByteArray(QByteArray &data);

private:
    Asn1Length(quint32 length, int octetCount);

    bool m_isNull = true;
    int m_octetCount = -1;
    quint32 m_length = 0;
};
