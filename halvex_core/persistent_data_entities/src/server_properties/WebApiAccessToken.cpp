/*
 * Serializes one web API access token (a user id, an expiry time in UTC milliseconds and a token
 * hash) as a three-entry ArgList, and reads it back.
 */
#include "server_properties/WebApiAccessToken.h"

#include "serialization/ArgList.h"

#include <QDebug>

namespace persistent_data_entities {

WebApiAccessToken::WebApiAccessToken(qint64 userId, qint64 expireUtcInMillis,
                                     const QByteArray &tokenHash)
    : m_isNull(false)
    , m_userId(userId)
    , m_expireUtcInMillis(expireUtcInMillis)
    , m_tokenHash(tokenHash)
{
}

WebApiAccessToken WebApiAccessToken::fromByteArray(const QByteArray &bytes)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        qCritical() << "Wrong args";
        return {};
    }
    qint64 userId = 0;
    qint64 expireUtcInMillis = 0;
    QByteArray tokenHash;
    // Entries are read by position, 0 to 2, matching the append order in toByteArray. Any missing
    // or mistyped entry is logged and yields a default-constructed token.
    if (!args.getInt64(0, &userId) || !args.getInt64(1, &expireUtcInMillis)
        || !args.getByteArray(2, &tokenHash)) {
        qCritical() << "Wrong args" << args.toString();
        return {};
    }
    return WebApiAccessToken(userId, expireUtcInMillis, tokenHash);
}

QByteArray WebApiAccessToken::toByteArray() const
{
    // A null token is written as an empty blob.
    if (m_isNull)
        return {};
    ArgList args;
    args.appendInt64(m_userId);
    args.appendInt64(m_expireUtcInMillis);
    args.appendByteArray(m_tokenHash);
    return args.toByteArray();
}

} // namespace persistent_data_entities
