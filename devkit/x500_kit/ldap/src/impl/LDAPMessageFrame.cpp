/*
 * Wraps each encoded message in the outer SEQUENCE for writing, and for reading cuts complete
 * SEQUENCE elements from the front of a receive buffer. takeFromBuffer reports through Cut whether
 * it took a frame, needs more bytes, or met a length that can never parse, and it leaves
 * everything past the first element untouched.
 */
#include "LDAPMessageFrame.h"

#include "Asn1Identifier.h"
#include "Asn1Length.h"
#include "LDAPMessage.h"

namespace ldap_impl {

namespace {

constexpr char kSequenceOctet = 0x30;
constexpr int kMaxLengthOctets = 4;

} // namespace

LDAPMessageFrame::LDAPMessageFrame(const QByteArray &bytes)
    : m_isNull(false)
    , m_bytes(bytes)
{
}

LDAPMessageFrame LDAPMessageFrame::fromMessage(const LDAPMessage &message)
{
    return LDAPMessageFrame(message.toByteArray());
}

QByteArray LDAPMessageFrame::toByteArray() const
{
    if (m_isNull)
        return {};
    return Asn1Identifier::sequence.toByteArray()
           + Asn1Length(quint32(m_bytes.size())).toByteArray() + m_bytes;
}

LDAPMessageFrame LDAPMessageFrame::takeFromBuffer(QByteArray &buffer, Cut *cut)
{
    *cut = Cut::NeedMore;
    const qsizetype start = buffer.indexOf(kSequenceOctet);
    if (start < 0) {
        // With no 0x30 anywhere, up to 1024 bytes are kept in case more arrive; beyond that the
        // whole buffer is dropped.
        if (buffer.size() > kMaxLeadingGarbage)
            buffer.clear();
        return {};
    }
    buffer.remove(0, start);
    const QByteArrayView lengthOctets = QByteArrayView(buffer).sliced(1);
    if (lengthOctets.isEmpty())
        return {};
    const Asn1Length length = Asn1Length::fromByteArray(lengthOctets);
    if (length.isNull()) {
        // Null either for octets still to come or for a form never read
        // (logged by the codec).
        const auto first = quint8(lengthOctets[0]);
        const int count = first & 0x7F;
        // A count of 0 or more than four octets can never become readable however many bytes
        // arrive, so the stream is Broken; any other null length is taken as octets still to come.
        if (count == 0 || count > kMaxLengthOctets)
            *cut = Cut::Broken;
        return {};
    }
    if (length.length() > kMaxContentSize) {
        *cut = Cut::Broken;
        return {};
    }
    const qsizetype headerSize = 1 + length.encodedSize();
    // For a length whose encoding takes 3 octets, the header is 1 + 3 = 4 bytes, and a length of
    // 256 needs 260 buffered bytes before the frame is taken.
    if (buffer.size() - headerSize < qsizetype(length.length()))
        return {};
    LDAPMessageFrame frame(buffer.sliced(headerSize, length.length()));
    buffer.remove(0, headerSize + length.length());
    *cut = Cut::Taken;
    return frame;
}

} // namespace ldap_impl
