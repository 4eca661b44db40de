/*
 * Computes the session hash by truncating the 20-byte SHA-1 digest to its first 16 bytes.
 */
#include "messages/sessions/UserSessionIdHash.h"

#include <QCryptographicHash>

namespace client_server_protocol {

QByteArray userSessionIdHash(const QByteArray &userSessionId)
{
    constexpr int hashLength = 16;
    return QCryptographicHash::hash(userSessionId, QCryptographicHash::Sha1).left(hashLength);
}

} // namespace client_server_protocol
