/*
 * Constructs a non-null token; only the default constructor yields the null one.
 */
#include "impl/PushAccessToken.h"

namespace push_notification_sender_impl {

PushAccessToken::PushAccessToken(const QByteArray &accessToken, const QDateTime &expirationTime)
    : m_isNull(false)
    , m_accessToken(accessToken)
    , m_expirationTime(expirationTime)
{
}

} // namespace push_notification_sender_impl
