#pragma once

#include "LdapAttribute.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>

namespace ldap_impl {
class LdapEntryBlocks;
}

// One entry of a search result: its DN as received and its attributes in
// wire order. The default value is null.
//
// Held compactly, since a search may bring a whole directory: the DN, the
// attribute names and the values lie in one run of bytes with a table of
// where each lies, and the entries of one search share large blocks of such
// runs. Attributes and values become objects only when asked for; a copy
// shares the bytes.
class LdapEntry
{
public:
    LdapEntry() = default;
    LdapEntry(const QString &dn, const QList<LdapAttribute> &attributes);

    bool isNull() const { return m_start == nullptr; }
    QString dn() const;
    bool hasEmptyDn() const;
    // In wire order.
    QList<LdapAttribute> attributes() const;
    // The first attribute whose name equals name (ldapAttributeNamesEqual);
    // the null attribute when there is none.
    LdapAttribute attribute(const QString &name) const;

    // The bytes its run takes: texts, values and their table.
    qsizetype encodedSize() const;

private:
    friend class ldap_impl::LdapEntryBlocks;

    // The run's table, in 32-bit words from its start: the run's size, the
    // DN's offset and size, the attribute count, then per attribute its
    // name's offset and size and its value count followed by each value's
    // offset and size. Offsets count from the run's start, so a run moves
    // as it is.
    const quint32 *table() const { return reinterpret_cast<const quint32 *>(m_start); }
    QByteArrayView bytesAt(quint32 offset, quint32 size) const
    {
        return QByteArrayView(m_start + offset, size);
    }
    // word points at an attribute's part of the table.
    LdapAttribute attributeAt(const quint32 *word) const;
    static const quint32 *nextAttribute(const quint32 *word);

    std::shared_ptr<const char[]> m_block;
    const char *m_start = nullptr;
};

// Neither member points into the entry itself: a list of a million entries
// grows by reallocating, not by moving each one.
Q_DECLARE_TYPEINFO(LdapEntry, Q_RELOCATABLE_TYPE);
