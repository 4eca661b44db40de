#include "storage_cache_impl/StorageCacheUtil.h"

#include "serialization/ArgReader.h"

#include <QDebug>

namespace storage_cache_impl {

QByteArray StorageCacheUtil::toByteArray(const QHash<qint64, QByteArray> &hash)
{
    ArgList args;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendByteArray(it.value());
    }
    return args.toByteArray();
}

QByteArray StorageCacheUtil::toByteArray(const QHash<qint64, QHash<qint64, QByteArray>> &hash)
{
    ArgList args;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendByteArray(toByteArray(it.value()));
    }
    return args.toByteArray();
}

bool StorageCacheUtil::fromByteArray(const QByteArray &bytes, QHash<qint64, QByteArray> *out)
{
    ArgReader reader(bytes);
    QHash<qint64, QByteArray> hash;
    while (reader.hasNext()) {
        const qint64 key = reader.readInt64();
        const QByteArray value = reader.readByteArray();
        if (reader.hasError()) {
            qCritical() << reader.errorText();
            return false;
        }
        hash.insert(key, value);
    }
    *out = hash;
    return true;
}

bool StorageCacheUtil::fromByteArray(const QByteArray &bytes,
                                     QHash<qint64, QHash<qint64, QByteArray>> *out)
{
    ArgReader reader(bytes);
    QHash<qint64, QHash<qint64, QByteArray>> hash;
    while (reader.hasNext()) {
        const qint64 key = reader.readInt64();
        const QByteArray innerBytes = reader.readByteArray();
        if (reader.hasError()) {
            qCritical() << reader.errorText();
            return false;
        }
        QHash<qint64, QByteArray> inner;
        if (!fromByteArray(innerBytes, &inner))
            return false;
        hash.insert(key, inner);
    }
    *out = hash;
    return true;
}

} // namespace storage_cache_impl
