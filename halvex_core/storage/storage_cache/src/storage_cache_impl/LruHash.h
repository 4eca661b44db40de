#pragma once

#include <QHash>
#include <QMap>

namespace storage_cache_impl {

// Records by id, at most a fixed number, dropping the least recently used:
// every insertion and every hit takes the next number of a counter that is
// shared by all hashes of one record type and never reset, and an eviction
// drops the record with the smallest number. Numbers never repeat, so there
// are no ties; a hit, an insertion and an eviction each cost one update of
// the ordered map.
template<typename Record> class LruHash
{
public:
    explicit LruHash(qint64 capacity)
        : m_capacity(capacity)
    {
    }

    bool contains(qint64 id) const { return m_entries.contains(id); }
    qint64 size() const { return m_entries.size(); }

    // The stored record, now the most recently used one; the null record on a miss.
    Record get(qint64 id)
    {
        const auto it = m_entries.find(id);
        if (it == m_entries.end())
            return Record();
        m_idBySequence.remove(it->sequence);
        it->sequence = takeSequence();
        m_idBySequence.insert(it->sequence, id);
        return it->record;
    }

    // Read-through: get() for a stored record, else load(id), kept unless it
    // is the null record, so that a missing record is asked for again.
    template<typename Load> Record getOrLoad(qint64 id, Load load)
    {
        if (contains(id))
            return get(id);
        const Record record = load(id);
        if (!record.isNull())
            insert(id, record);
        return record;
    }

    // Replaces a stored record of the id; drops the least recently used ones
    // beyond the capacity.
    void insert(qint64 id, const Record &record)
    {
        remove(id);
        const qint64 sequence = takeSequence();
        m_entries.insert(id, Entry {record, sequence});
        m_idBySequence.insert(sequence, id);
        evict();
    }

    void remove(qint64 id)
    {
        const auto it = m_entries.find(id);
        if (it == m_entries.end())
            return;
        m_idBySequence.remove(it->sequence);
        m_entries.erase(it);
    }

    void clear()
    {
        m_entries.clear();
        m_idBySequence.clear();
    }

private:
    struct Entry
    {
        Record record;
        qint64 sequence;
    };

    static qint64 takeSequence() { return s_nextSequence++; }

    void evict()
    {
        while (m_entries.size() > m_capacity) {
            const auto oldest = m_idBySequence.begin();
            m_entries.remove(oldest.value());
            m_idBySequence.erase(oldest);
        }
    }

    static inline qint64 s_nextSequence = 0;

    qint64 m_capacity;
    QHash<qint64, Entry> m_entries;
    QMap<qint64, qint64> m_idBySequence;
};

} // namespace storage_cache_impl
