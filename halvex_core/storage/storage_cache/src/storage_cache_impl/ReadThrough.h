#pragma once

#include <QHash>

namespace storage_cache_impl {

// The remembered answer for the key, else read(key), remembered whatever it
// is (an empty or null answer too). A read that throws leaves the hash as it
// was.
template<typename Key, typename Answer, typename Read>
Answer readThrough(QHash<Key, Answer> *hash, const Key &key, Read read)
{
    const auto it = hash->constFind(key);
    if (it != hash->cend())
        return it.value();
    const Answer answer = read(key);
    hash->insert(key, answer);
    return answer;
}

} // namespace storage_cache_impl
