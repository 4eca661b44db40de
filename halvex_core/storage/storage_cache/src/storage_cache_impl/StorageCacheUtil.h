#pragma once

#include <QByteArray>
#include <QHash>

namespace storage_cache_impl {

// The snapshot forms of the two hash shapes the caches persist, each one
// ArgList of pairs in the hash's iteration order (the order means nothing):
// Int64 key, ByteArray value; for the nested shape the value is the inner
// hash in the flat form. An empty hash gives empty bytes.
class StorageCacheUtil
{
public:
    StorageCacheUtil() = delete;

    static QByteArray toByteArray(const QHash<qint64, QByteArray> &hash);
    static QByteArray toByteArray(const QHash<qint64, QHash<qint64, QByteArray>> &hash);

    // On success replaces *out and returns true; a key read twice keeps the
    // later value. A pair that does not read is logged and gives false, with
    // *out left as it was. Bytes that are no ArgList at all read as an empty
    // hash.
    static bool fromByteArray(const QByteArray &bytes, QHash<qint64, QByteArray> *out);
    static bool fromByteArray(const QByteArray &bytes,
                              QHash<qint64, QHash<qint64, QByteArray>> *out);
};

} // namespace storage_cache_impl
