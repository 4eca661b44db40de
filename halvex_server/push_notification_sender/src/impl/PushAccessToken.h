#pragma once

#include <QByteArray>
#include <QDateTime>

namespace push_notification_sender_impl {

// One push service's bearer token as the push-token service handed it out.
class PushAccessToken
{
public:
    // The null token: no token at all.
    PushAccessToken() = default;
    PushAccessToken(const QByteArray &accessToken, const QDateTime &expirationTime);

    bool isNull() const { return m_isNull; }
    const QByteArray &accessToken() const { return m_accessToken; }
    // UTC.
    const QDateTime &expirationTime() const { return m_expirationTime; }

    bool operator==(const PushAccessToken &other) const = default;

private:
    bool m_isNull = true;
    QByteArray m_accessToken;
    QDateTime m_expirationTime;
};

} // namespace push_notification_sender_impl
