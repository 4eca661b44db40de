/*
 * Reads and writes the Web API token set as a list of per-token blobs. It keeps two views in step:
 * the user-to-token map, which is what gets written, and the hash-to-user index, which insert
 * rebuilds while reading. Bearer lookups go through the index first, then the map for the expiry.
 */
#include "server_properties/WebApiAccessTokens.h"

#include "prime/ToStringBuilder.h"
#include "serialization/ArgList.h"

#include <QDebug>

namespace persistent_data_entities {

bool WebApiAccessTokens::fromByteArray(const QByteArray &bytes, WebApiAccessTokens *out)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        qCritical() << "Wrong args";
        return false;
    }
    // Built aside and copied into *out only at the end, so a failure part way leaves the caller's
    // set unchanged.
    WebApiAccessTokens tokens;
    for (qint64 i = 0; i < args.count(); ++i) {
        QByteArray tokenBytes;
        if (!args.getByteArray(i, &tokenBytes)) {
            // The list's text would show bytes of the token hashes.
            qCritical() << "Wrong args";
            return false;
        }
        const WebApiAccessToken token = WebApiAccessToken::fromByteArray(tokenBytes);
        // A token that reads as null is skipped instead of failing the whole blob.
        if (!token.isNull())
            tokens.insert(token);
    }
    *out = tokens;
    return true;
}

WebApiAccessTokens WebApiAccessTokens::fromByteArray(const QByteArray &bytes)
{
    WebApiAccessTokens tokens;
    fromByteArray(bytes, &tokens);
    return tokens;
}

QByteArray WebApiAccessTokens::toByteArray() const
{
    ArgList args;
    for (const WebApiAccessToken &token : m_userIdToTokenMap)
        args.appendByteArray(token.toByteArray());
    return args.toByteArray();
}

void WebApiAccessTokens::insert(const WebApiAccessToken &token)
{
    if (token.isNull()) {
        qCritical() << "token.isNull()";
        return;
    }
    const auto previous = m_userIdToTokenMap.constFind(token.userId());
    // The old hash is removed only while it still points at this user. If another user's later
    // insert took that hash, the entry is his and stays.
    if (previous != m_userIdToTokenMap.cend()
        && m_tokenHashToUserId.value(previous->tokenHash(), -1) == token.userId())
        m_tokenHashToUserId.remove(previous->tokenHash());
    m_userIdToTokenMap.insert(token.userId(), token);
    m_tokenHashToUserId.insert(token.tokenHash(), token.userId());
}

qint64 WebApiAccessTokens::userIdByTokenHash(const QByteArray &tokenHash) const
{
    return m_tokenHashToUserId.value(tokenHash, -1);
}

qint64 WebApiAccessTokens::userIdByTokenHash(const QByteArray &tokenHash, qint64 nowUtcMillis) const
{
    const qint64 userId = userIdByTokenHash(tokenHash);
    if (userId == -1)
        return -1;
    const qint64 expireUtcInMillis = m_userIdToTokenMap.value(userId).expireUtcInMillis();
    // Example: with an expiry of 1000, now 999 gives the user and now 1000 gives -1.
    return expireUtcInMillis > 0 && nowUtcMillis >= expireUtcInMillis ? -1 : userId;
}

QString WebApiAccessTokens::toString() const
{
    return ToStringBuilder(QStringLiteral("WebApiAccessTokens"))
        .addInt64("m_userIdToTokenMap.size()", m_userIdToTokenMap.size())
        .toString();
}

} // namespace persistent_data_entities
