/*
 * Maps a Qt socket error onto the kind of failure that ended a mail-server connection, and maps
 * each kind onto the error a client reports. fromSocketError checks the connection list first and
 * the encryption list second. Any error in neither list becomes SocketFailed, while
 * UnknownSocketError gives the null value. toClientError looks the kind up in a table indexed by
 * its numeric value.
 */
#include "SmtpSocketError.h"

#include <algorithm>
#include <array>

namespace email_kit_impl {

namespace {

constexpr std::array<QAbstractSocket::SocketError, 7> kConnectionFailures = {
    QAbstractSocket::ConnectionRefusedError, QAbstractSocket::RemoteHostClosedError,
    QAbstractSocket::SocketResourceError,    QAbstractSocket::SocketTimeoutError,
    QAbstractSocket::NetworkError,           QAbstractSocket::OperationError,
    QAbstractSocket::TemporaryError,
};

constexpr std::array<QAbstractSocket::SocketError, 3> kEncryptionFailures = {
    QAbstractSocket::SslHandshakeFailedError,
    QAbstractSocket::SslInternalError,
    QAbstractSocket::SslInvalidUserDataError,
};

// Indexed by kind.
constexpr std::array<SmtpClientError::Value, 6> kClientErrors = {
    SmtpClientError::NoError,         SmtpClientError::ConnectionError,
    SmtpClientError::ConnectionError, SmtpClientError::SmtpServerError,
    SmtpClientError::AuthError,       SmtpClientError::InconsistentStateError,
};

template<size_t N>
bool contains(const std::array<QAbstractSocket::SocketError, N> &errors,
              QAbstractSocket::SocketError error)
{
    return std::find(errors.begin(), errors.end(), error) != errors.end();
}

} // namespace

// Only NoFailure makes the value null, so SmtpSocketError(NoFailure) compares equal to a
// default-constructed one under the defaulted ==.
SmtpSocketError::SmtpSocketError(Kind kind)
    : m_isNull(kind == NoFailure)
    , m_kind(kind)
{
}

SmtpSocketError SmtpSocketError::fromSocketError(QAbstractSocket::SocketError error)
{
    // Returning the default gives a null error, which isRetryKind treats like a close without
    // error.
    if (error == QAbstractSocket::UnknownSocketError)
        return {};
    if (contains(kConnectionFailures, error))
        return SmtpSocketError(ConnectionFailed);
    if (contains(kEncryptionFailures, error))
        return SmtpSocketError(EncryptionFailed);
    return SmtpSocketError(SocketFailed);
}

SmtpClientError SmtpSocketError::toClientError() const
{
    // The table holds one entry per kind, 0 to 5, in enum order. For example, AuthenticationFailed
    // (4) gives AuthError, and both ConnectionFailed and EncryptionFailed give ConnectionError.
    return kClientErrors[size_t(m_kind)];
}

} // namespace email_kit_impl
