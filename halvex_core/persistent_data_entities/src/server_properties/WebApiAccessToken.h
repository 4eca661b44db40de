#pragma once

#include <QByteArray>

namespace persistent_data_entities {

// One user's Web API bearer token, kept only as the SHA-1 of its bytes.
class WebApiAccessToken
{
public:
    WebApiAccessToken() = default;
    WebApiAccessToken(qint64 userId, qint64 expireUtcInMillis, const QByteArray &tokenHash);

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    qint64 expireUtcInMillis() const { return m_expireUtcInMillis; }
    const QByteArray &tokenHash() const { return m_tokenHash; }

    bool operator==(const WebApiAccessToken &other) const = default;

    static WebApiAccessToken fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    qint64 m_expireUtcInMillis = 0;
    QByteArray m_tokenHash;
};

} // namespace persistent_data_entities
