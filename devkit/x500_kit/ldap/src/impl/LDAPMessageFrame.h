#pragma once

#include <QByteArray>

namespace ldap_impl {

class LDAPMessage;

// The contents of one outer SEQUENCE of the stream, in either direction.
class LDAPMessageFrame
{
public:
    // Larger messages are refused: a peer must not make the client buffer
    // without bound.
    static constexpr quint32 kMaxContentSize = 64 * 1024 * 1024;
    // Bytes without any SEQUENCE identifier are dropped beyond this size.
    static constexpr qsizetype kMaxLeadingGarbage = 1024;

    enum class Cut {
        Taken,    // a frame was removed from the front of the buffer
        NeedMore, // nothing complete yet; the buffer keeps what may still parse
        Broken,   // the leading element can never parse: the stream is lost
    };

    // The null frame.
    LDAPMessageFrame() = default;
    explicit LDAPMessageFrame(const QByteArray &bytes);

    bool isNull() const { return m_isNull; }
    const QByteArray &bytes() const { return m_bytes; }

    static LDAPMessageFrame fromMessage(const LDAPMessage &message);
    // 0x30, the definite length and the bytes; empty for the null frame.
    QByteArray toByteArray() const;

    // Drops bytes before the first 0x30 (everything, past kMaxLeadingGarbage
    // bytes without one), then cuts the first element from its identifier and
    // length alone: what follows it is not looked at.
    static LDAPMessageFrame takeFromBuffer(QByteArray &buffer, Cut *cut);

private:
    bool m_isNull = true;
    QByteArray m_bytes;
};

} // namespace ldap_impl
