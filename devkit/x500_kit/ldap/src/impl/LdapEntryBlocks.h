#pragma once

#include "LdapEntry.h"

#include <QByteArrayView>
#include <QList>
#include <QVarLengthArray>

#include <memory>

namespace ldap_impl {

// One attribute as found in a message: views of its name and values.
struct LdapAttributeView
{
    QByteArrayView name;
    QVarLengthArray<QByteArrayView, 4> values;
};

// The blocks holding the entries of one search, each entry one run of
// bytes (LdapEntry). Entries keep the block they lie in alive, so freeing a
// search's results frees a few large blocks, not an object per value.
class LdapEntryBlocks
{
public:
    // Above the server's mmap threshold: a block freed goes back to the
    // system at once, with no trim of the heap.
    static constexpr qsizetype kBlockSize = 4 * 1024 * 1024;
    // Larger runs stay where they are: a block's unused end then wastes at
    // most a quarter of it.
    static constexpr qsizetype kLargestSharedRun = kBlockSize / 4;

    // An entry in a run of its own, of exactly its size; the views are
    // copied.
    static LdapEntry encode(QByteArrayView dn, const QList<LdapAttributeView> &attributes);

    // entry, its run copied to the current block, or to a new one when it
    // does not fit; a large run stays where it is.
    LdapEntry add(const LdapEntry &entry);

private:
    std::shared_ptr<char[]> m_block;
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
};

} // namespace ldap_impl
