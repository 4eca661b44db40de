/*
 * Maps int16 keys to single-entry ArgLists. In byte form it is a flat ArgList of alternating Int16
 * key and ByteArray holding the value list's bytes. The typed accessors made by the macro go
 * through the insert, get and valueOr templates, which pass an ArgList member pointer.
 */
#include "serialization/ArgMap.h"

namespace {

// Fails unless the key is Int16, the next entry is a ByteArray, and those bytes parse to exactly
// one entry.
bool readPair(const ArgList &pairs, qint64 index, qint16 *key, ArgList *value)
{
    QByteArray valueBytes;
    return pairs.getInt16(index, key) && pairs.getByteArray(index + 1, &valueBytes)
           && ArgList::fromByteArray(valueBytes, value) && value->count() == 1;
}

} // namespace

// An odd count cannot form pairs. *out changes only after every pair has been read.
bool ArgMap::fromByteArray(const QByteArray &bytes, ArgMap *out)
{
    ArgList pairs;
    if (!ArgList::fromByteArray(bytes, &pairs) || pairs.count() % 2 != 0)
        return false;
    QMap<qint16, ArgList> values;
    for (qint64 i = 0; i < pairs.count(); i += 2) {
        qint16 key = 0;
        ArgList value;
        if (!readPair(pairs, i, &key, &value))
            return false;
        // A repeated key keeps the value read last.
        values.insert(key, value);
    }
    out->m_values = std::move(values);
    return true;
}

// QMap iterates keys in ascending order, so equal maps give equal bytes.
QByteArray ArgMap::toByteArray() const
{
    ArgList pairs;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        pairs.appendInt16(it.key());
        pairs.appendByteArray(it.value().data());
    }
    return pairs.toByteArray();
}

// An existing key's value is replaced.
template<typename T, typename Arg>
void ArgMap::insert(qint16 key, const T &value, void (ArgList::*append)(Arg))
{
    ArgList entry;
    (entry.*append)(value);
    m_values.insert(key, entry);
}

template<typename T>
bool ArgMap::get(qint16 key, T *out, Getter<T> getter) const
{
    const auto it = m_values.constFind(key);
    // The getter reads index 0 and fails when the stored entry's type differs.
    return it != m_values.cend() && ((*it).*getter)(0, out);
}

template<typename T>
T ArgMap::valueOr(qint16 key, const T &defaultValue, Getter<T> getter) const
{
    T value = defaultValue;
    // A missing key or a type mismatch gives defaultValue.
    return get(key, &value, getter) ? value : defaultValue;
}

// The eight kinds of value share one shape: insert, get, value with default.
// Param is how the value is passed: by value for scalars, else by reference.
#define ARG_MAP_KIND(Kind, Lower, Type, Param)                                             \
    void ArgMap::insert##Kind(qint16 key, Param value)                                     \
    {                                                                                      \
        insert(key, value, &ArgList::append##Kind);                                        \
    }                                                                                      \
    bool ArgMap::get##Kind(qint16 key, Type *out) const                                    \
    {                                                                                      \
        return get(key, out, &ArgList::get##Kind);                                         \
    }                                                                                      \
    Type ArgMap::Lower##Value(qint16 key, Param defaultValue) const                        \
    {                                                                                      \
        return valueOr(key, defaultValue, &ArgList::get##Kind);                            \
    }

// For example, the Int32 line defines insertInt32, getInt32 and int32Value.
ARG_MAP_KIND(Bool, bool, bool, bool)
ARG_MAP_KIND(Int8, int8, qint8, qint8)
ARG_MAP_KIND(Int32, int32, qint32, qint32)
ARG_MAP_KIND(Int64, int64, qint64, qint64)
ARG_MAP_KIND(Int64Vector, int64Vector, QList<qint64>, const QList<qint64> &)
ARG_MAP_KIND(ByteArray, byteArray, QByteArray, const QByteArray &)
ARG_MAP_KIND(String, string, QString, const QString &)
ARG_MAP_KIND(StringList, stringList, QStringList, const QStringList &)

#undef ARG_MAP_KIND
