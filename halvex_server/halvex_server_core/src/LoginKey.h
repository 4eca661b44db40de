#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

#include <compare>

namespace halvex_server_core {

// What the login throttle remembers a user name, or a user name with a
// source, by: the first 128 bits of a SHA-256, a fixed size however long
// the name a peer sends.
//
// A name is taken as a directory compares names (case, width and runs of
// spaces ignored), so that "Alice", "ALICE" and " alice" count as the one
// name they log in as: each spelling would otherwise bring its own guesses.
struct LoginKey
{
    quint64 high = 0;
    quint64 low = 0;

    static LoginKey ofAccount(const QString &userName);
    // The source as peerSourceKey gives it.
    static LoginKey ofPair(const QString &userName, const QByteArray &sourceKey);
    // The first 16 bytes; a null key for fewer.
    static LoginKey fromBytes(const QByteArray &bytes);
    QByteArray toBytes() const;

    auto operator<=>(const LoginKey &) const = default;
};

inline size_t qHash(const LoginKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.high, key.low);
}

} // namespace halvex_server_core
