#pragma once

#include "server_properties/WebApiAccessToken.h"

#include <QHash>
#include <QMap>
#include <QString>

namespace persistent_data_entities {

// Every user's Web API token, at most one per user, with a lookup by hash
// for the bearer authentication. Only the map is stored; the index is
// rebuilt on reading.
class WebApiAccessTokens
{
public:
    // On success replaces *out; a blob of the wrong shape gives false.
    static bool fromByteArray(const QByteArray &bytes, WebApiAccessTokens *out);
    // An unreadable blob gives the empty set: no bearer is accepted.
    static WebApiAccessTokens fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    // Replaces the user's previous token; the replaced token's hash no
    // longer finds anybody, so a revoked token never authenticates.
    void insert(const WebApiAccessToken &token);
    // The owner of the token with this hash, or -1.
    qint64 userIdByTokenHash(const QByteArray &tokenHash) const;
    // The bearer check: as above, and -1 once the token has expired (an
    // expiry of 0 or less never comes).
    qint64 userIdByTokenHash(const QByteArray &tokenHash, qint64 nowUtcMillis) const;

    const QMap<qint64, WebApiAccessToken> &userIdToTokenMap() const { return m_userIdToTokenMap; }

    QString toString() const;

private:
    QMap<qint64, WebApiAccessToken> m_userIdToTokenMap;
    QHash<QByteArray, qint64> m_tokenHashToUserId;
};

} // namespace persistent_data_entities
