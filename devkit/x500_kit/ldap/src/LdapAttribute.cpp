/*
 * Builds attributes, turns raw values into text and compares attribute names while ignoring ASCII
 * case only. One template serves both UTF-16 strings and UTF-8 bytes, so the two comparisons
 * agree.
 */
#include "LdapAttribute.h"

// A constructed attribute is never null, even with an empty name and no values.
LdapAttribute::LdapAttribute(const QString &name, const QList<QByteArray> &values)
    : m_isNull(false)
    , m_name(name)
    , m_values(values)
{
}

QStringList ldapValuesToStrings(const QList<QByteArray> &values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const QByteArray &value : values)
        texts.append(QString::fromUtf8(value));
    return texts;
}

namespace {

char16_t codeUnit(QChar c)
{
    return c.unicode();
}

char16_t codeUnit(char c)
{
    // Going through uchar keeps bytes 0x80 and above positive, so they never land in the A–Z
    // range.
    return uchar(c);
}

// ASCII letters match in either case, every other code unit only itself:
// alike for UTF-16 and for UTF-8.
template<typename Text>
bool equalIgnoringAsciiCase(Text a, Text b)
{
    if (a.size() != b.size())
        return false;
    const auto asciiLower = [](char16_t c) {
        // Only A–Z shift. 'É' in UTF-16, or any byte of a multibyte UTF-8 sequence, must match
        // exactly.
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(codeUnit(a[i])) != asciiLower(codeUnit(b[i])))
            return false;
    }
    return true;
}

} // namespace

bool ldapAttributeNamesEqual(const QString &a, const QString &b)
{
    return equalIgnoringAsciiCase(QStringView(a), QStringView(b));
}

bool ldapAttributeNamesEqualUtf8(QByteArrayView a, QByteArrayView b)
{
    return equalIgnoringAsciiCase(a, b);
}
