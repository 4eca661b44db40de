#include "MailAddress.h"

namespace {

// RFC 5321 caps a path at 256 octets including the angle brackets.
constexpr qsizetype kMaxAddressOctets = 254;

bool isPrintableAsciiWithoutBrackets(QChar c)
{
    return c > u' ' && c < QChar(0x7f) && c != u'<' && c != u'>';
}

} // namespace

MailAddress::MailAddress(const QString &address, const QString &name)
    : m_isNull(false)
    , m_address(address)
    , m_name(name)
{
}

bool MailAddress::isAcceptableAddress(const QString &address)
{
    // Printable ASCII is one octet a character, so the length is the octets.
    if (address.size() > kMaxAddressOctets)
        return false;
    for (QChar c : address) {
        if (!isPrintableAsciiWithoutBrackets(c))
            return false;
    }
    const qsizetype at = address.indexOf(u'@');
    return at > 0 && at == address.lastIndexOf(u'@') && at < address.size() - 1;
}
