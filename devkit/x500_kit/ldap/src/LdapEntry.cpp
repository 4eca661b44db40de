/*
 * Packs an entry into one run through LdapEntryBlocks::encode and reads it back through the run's
 * table of 32-bit words. QString and LdapAttribute objects are made only when asked for. Lookups
 * walk the table one attribute at a time, since each attribute takes 3 + 2 × its value count
 * words.
 */
#include "LdapEntry.h"

#include "impl/LdapEntryBlocks.h"

namespace {

constexpr int kDnOffsetWord = 1;
constexpr int kAttributeCountWord = 3;
constexpr int kFirstAttributeWord = 4;

} // namespace

LdapEntry::LdapEntry(const QString &dn, const QList<LdapAttribute> &attributes)
{
    const QByteArray dnBytes = dn.toUtf8();
    // Every name is converted before any view is made, so the views point at bytes that stay in
    // place while encode runs.
    QList<QByteArray> names;
    QList<ldap_impl::LdapAttributeView> views;
    for (const LdapAttribute &attribute : attributes)
        names.append(attribute.name().toUtf8());
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        ldap_impl::LdapAttributeView view {names.at(i), {}};
        for (const QByteArray &value : attributes.at(i).values())
            view.values.append(value);
        views.append(std::move(view));
    }
    *this = ldap_impl::LdapEntryBlocks::encode(dnBytes, views);
}

QString LdapEntry::dn() const
{
    if (isNull())
        return {};
    return QString::fromUtf8(bytesAt(table()[kDnOffsetWord], table()[kDnOffsetWord + 1]));
}

bool LdapEntry::hasEmptyDn() const
{
    // A null entry counts as having an empty DN.
    return isNull() || table()[kDnOffsetWord + 1] == 0;
}

qsizetype LdapEntry::encodedSize() const
{
    // Word 0 holds the run's total size; a null entry reports 0.
    return isNull() ? 0 : qsizetype(table()[0]);
}

QList<LdapAttribute> LdapEntry::attributes() const
{
    QList<LdapAttribute> attributes;
    if (isNull())
        return attributes;
    const quint32 *word = table() + kFirstAttributeWord;
    const quint32 count = table()[kAttributeCountWord];
    attributes.reserve(count);
    for (quint32 i = 0; i < count; ++i, word = nextAttribute(word))
        attributes.append(attributeAt(word));
    return attributes;
}

LdapAttribute LdapEntry::attribute(const QString &name) const
{
    if (isNull())
        return {};
    const QByteArray wanted = name.toUtf8();
    const quint32 *word = table() + kFirstAttributeWord;
    const quint32 count = table()[kAttributeCountWord];
    for (quint32 i = 0; i < count; ++i, word = nextAttribute(word)) {
        // Names are compared as UTF-8 bytes in place, with no QString per name; the first match
        // wins.
        if (ldapAttributeNamesEqualUtf8(bytesAt(word[0], word[1]), wanted))
            return attributeAt(word);
    }
    return {};
}

LdapAttribute LdapEntry::attributeAt(const quint32 *word) const
{
    const quint32 valueCount = word[2];
    QList<QByteArray> values;
    values.reserve(valueCount);
    // Each value is copied out of the run, so the attribute lives on independently of the block.
    for (quint32 v = 0; v < valueCount; ++v)
        values.append(bytesAt(word[3 + 2 * v], word[4 + 2 * v]).toByteArray());
    return LdapAttribute(QString::fromUtf8(bytesAt(word[0], word[1])), values);
}

const quint32 *LdapEntry::nextAttribute(const quint32 *word)
{
    // Skips the name's offset and size, the value count and two words per value. An attribute with
    // 2 values takes 3 + 4 = 7 words.
    return word + 3 + 2 * word[2];
}
