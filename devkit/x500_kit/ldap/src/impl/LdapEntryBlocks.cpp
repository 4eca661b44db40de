/*
 * Packs an LDAP entry into one contiguous run: a table of 32-bit words (run size, offset and size
 * pairs, counts) followed by the raw bytes, with offsets counted from the run's start. encode
 * builds such a run in a block of its own; add copies runs into shared blocks.
 */
#include "LdapEntryBlocks.h"

#include <cstring>

namespace ldap_impl {

namespace {

constexpr qsizetype kRunAlignment = 8;
constexpr qsizetype kHeaderWords = 4;

qsizetype aligned(qsizetype size)
{
    // Rounds up to a multiple of 8: 13 gives 16, 16 stays 16.
    return (size + kRunAlignment - 1) / kRunAlignment * kRunAlignment;
}

// Writes the table and the bytes of a run, the bytes after the table.
class RunWriter
{
public:
    RunWriter(char *start, qsizetype tableWords)
        : m_start(start)
        , m_word(reinterpret_cast<quint32 *>(start))
        , m_byteOffset(tableWords * qsizetype(sizeof(quint32)))
    {
    }

    void word(quint32 value) { *m_word++ = value; }
    // The offset and size words of bytes, which go after the earlier ones.
    void bytes(QByteArrayView bytes)
    {
        word(quint32(m_byteOffset));
        word(quint32(bytes.size()));
        if (!bytes.isEmpty())
            std::memcpy(m_start + m_byteOffset, bytes.data(), size_t(bytes.size()));
        m_byteOffset += bytes.size();
    }

private:
    char *m_start;
    quint32 *m_word;
    qsizetype m_byteOffset;
};

} // namespace

LdapEntry LdapEntryBlocks::encode(QByteArrayView dn, const QList<LdapAttributeView> &attributes)
{
    // Four header words: run size, DN offset and size, attribute count; each attribute adds its
    // name offset and size, a value count, and an offset and size for each value.
    qsizetype tableWords = kHeaderWords;
    qsizetype byteCount = dn.size();
    for (const LdapAttributeView &attribute : attributes) {
        tableWords += 3 + 2 * attribute.values.size();
        byteCount += attribute.name.size();
        for (QByteArrayView value : attribute.values)
            byteCount += value.size();
    }
    // Example: a 10-byte DN and one 2-byte attribute name with two 3-byte values give 11 words, so
    // 44 table bytes plus 18 data bytes, 62, aligned to 64.
    const qsizetype runSize = aligned(tableWords * qsizetype(sizeof(quint32)) + byteCount);
    std::shared_ptr<char[]> block(new char[size_t(runSize)]);
    RunWriter writer(block.get(), tableWords);
    writer.word(quint32(runSize));
    writer.bytes(dn);
    writer.word(quint32(attributes.size()));
    for (const LdapAttributeView &attribute : attributes) {
        writer.bytes(attribute.name);
        writer.word(quint32(attribute.values.size()));
        for (QByteArrayView value : attribute.values)
            writer.bytes(value);
    }
    LdapEntry entry;
    entry.m_start = block.get();
    entry.m_block = std::move(block);
    return entry;
}

LdapEntry LdapEntryBlocks::add(const LdapEntry &entry)
{
    const qsizetype runSize = entry.encodedSize();
    if (runSize > kLargestSharedRun)
        return entry;
    // A run that does not fit starts a new block; the old block lives on while earlier entries
    // point into it.
    if (m_capacity - m_used < runSize) {
        m_block.reset(new char[size_t(kBlockSize)]);
        m_capacity = kBlockSize;
        m_used = 0;
    }
    char *start = m_block.get() + m_used;
    std::memcpy(start, entry.m_start, size_t(runSize));
    m_used += runSize;
    LdapEntry copy;
    copy.m_block = m_block;
    copy.m_start = start;
    return copy;
}

} // namespace ldap_impl
