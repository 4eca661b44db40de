#pragma once

#include <QList>

#include <algorithm>
#include <numeric>
#include <utility>

namespace persistent_data_entities {

// The common shape of the id sets and entity sets: a list kept in strictly
// ascending order of a 64-bit key, one element per key. KeyOf::key(element)
// gives an element's key. Elements that arrive in ascending order, as rows
// ordered by id do, are appended without a search; everything else uses
// bisection.
template<typename Element, typename KeyOf> class KeyOrderedList
{
public:
    KeyOrderedList() = default;

    // Sorts a copy and keeps the first element, in input order, of each key.
    explicit KeyOrderedList(const QList<Element> &elements)
    {
        // Input positions in key order, equal keys by position, so that the
        // first of each key comes first; each kept element is copied once.
        QList<qsizetype> order(elements.size());
        std::iota(order.begin(), order.end(), qsizetype(0));
        std::sort(order.begin(), order.end(), [&elements](qsizetype a, qsizetype b) {
            return std::pair(KeyOf::key(elements.at(a)), a)
                   < std::pair(KeyOf::key(elements.at(b)), b);
        });
        m_elements.reserve(order.size());
        for (const qsizetype index : order) {
            const Element &element = elements.at(index);
            if (m_elements.isEmpty() || KeyOf::key(m_elements.last()) != KeyOf::key(element))
                m_elements.append(element);
        }
    }

    // Adds the element at its place or replaces the one with the same key.
    void insert(const Element &element)
    {
        const qint64 key = KeyOf::key(element);
        if (m_elements.isEmpty() || KeyOf::key(m_elements.last()) < key) {
            m_elements.append(element);
            return;
        }
        const qsizetype index = lowerBound(key);
        if (KeyOf::key(m_elements.at(index)) == key)
            m_elements[index] = element;
        else
            m_elements.insert(index, element);
    }

    void reserve(qsizetype size) { m_elements.reserve(size); }
    const QList<Element> &list() const { return m_elements; }
    qsizetype size() const { return m_elements.size(); }
    bool isEmpty() const { return m_elements.isEmpty(); }
    const Element &at(qsizetype index) const { return m_elements.at(index); }
    auto begin() const { return m_elements.cbegin(); }
    auto end() const { return m_elements.cend(); }

    bool operator==(const KeyOrderedList &) const = default;

protected:
    // Index of the first element whose key is not less than key (size() when none).
    qsizetype lowerBound(qint64 key) const
    {
        const auto it = std::lower_bound(
            m_elements.cbegin(), m_elements.cend(), key,
            [](const Element &element, qint64 k) { return KeyOf::key(element) < k; });
        return it - m_elements.cbegin();
    }

    // Index of the element with this key, or -1.
    qsizetype indexOfKey(qint64 key) const
    {
        const qsizetype index = lowerBound(key);
        return index < m_elements.size() && KeyOf::key(m_elements.at(index)) == key ? index : -1;
    }

    void removeKey(qint64 key)
    {
        const qsizetype index = indexOfKey(key);
        if (index >= 0)
            m_elements.removeAt(index);
    }

private:
    QList<Element> m_elements;
};

} // namespace persistent_data_entities
