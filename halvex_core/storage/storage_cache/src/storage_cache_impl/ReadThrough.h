#pragma once

#include <QHash>

namespace storage_cache_impl {

// The remembered answer for the key, else read(key), remembered whatever it
// is (an empty or null answer too). A read that throws leaves the hash as it
// was. A list is kept at its size.
template<typename Key, typename Answer, typename Read>
Answer readThrough(QHash<Key, Answer> *hash, const Key &key, Read read)
{
    const auto it = hash->constFind(key);
    if (it != hash->cend())
        return it.value();
    Answer answer = read(key);
    // Kept until the next write: a list read row by row holds up to twice
    // its size, and a large room's members are many.
    if constexpr (requires { answer.squeeze(); })
        answer.squeeze();
    hash->insert(key, answer);
    return answer;
}

} // namespace storage_cache_impl
