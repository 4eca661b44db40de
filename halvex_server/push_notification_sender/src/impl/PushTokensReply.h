#pragma once

#include "impl/PushAccessToken.h"

#include <QString>

namespace push_notification_sender_impl {

// What the push-token service answered: a token per service, or the
// service's own error.
class PushTokensReply
{
public:
    // Both tokens null, no error.
    PushTokensReply() = default;
    PushTokensReply(const PushAccessToken &apnsToken, const PushAccessToken &fcmToken,
                    quint8 serverErrorCode, const QString &serverErrorDetails);

    const PushAccessToken &apnsToken() const { return m_apnsToken; }
    const PushAccessToken &fcmToken() const { return m_fcmToken; }
    // 0 for no error, 1 to 5 as the service sent them, 100 for any other.
    quint8 serverErrorCode() const { return m_serverErrorCode; }
    const QString &serverErrorDetails() const { return m_serverErrorDetails; }

    bool operator==(const PushTokensReply &other) const = default;

private:
    PushAccessToken m_apnsToken;
    PushAccessToken m_fcmToken;
    quint8 m_serverErrorCode = 0;
    QString m_serverErrorDetails;
};

} // namespace push_notification_sender_impl
