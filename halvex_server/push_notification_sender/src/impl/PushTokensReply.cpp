/*
 * Builds a PushTokensReply by copying both tokens, the error code and its details into the
 * members; it checks none of them.
 */
#include "impl/PushTokensReply.h"

namespace push_notification_sender_impl {

PushTokensReply::PushTokensReply(const PushAccessToken &apnsToken,
                                 const PushAccessToken &fcmToken, quint8 serverErrorCode,
                                 const QString &serverErrorDetails)
    : m_apnsToken(apnsToken)
    , m_fcmToken(fcmToken)
    , m_serverErrorCode(serverErrorCode)
    , m_serverErrorDetails(serverErrorDetails)
{
}

} // namespace push_notification_sender_impl
