#pragma once

#include "SmtpClientError.h"

#include <QAbstractSocket>

namespace email_kit_impl {

// Why a connection to the mail server ended. The none value (a close without
// error) and ConnectionFailed are the retry kind: the socket connects again.
class SmtpSocketError
{
public:
    enum Kind {
        NoFailure = 0,
        // Refused, dropped, timed out and the like; also a server that does
        // not reply in time.
        ConnectionFailed = 1,
        EncryptionFailed = 2,
        ServerRefused = 3,
        AuthenticationFailed = 4,
        SocketFailed = 5,
    };

    SmtpSocketError() = default;
    explicit SmtpSocketError(Kind kind);

    static SmtpSocketError fromSocketError(QAbstractSocket::SocketError error);

    bool isNull() const { return m_isNull; }
    Kind kind() const { return m_kind; }
    bool isRetryKind() const { return m_isNull || m_kind == ConnectionFailed; }
    SmtpClientError toClientError() const;

    bool operator==(const SmtpSocketError &other) const = default;

private:
    bool m_isNull = true;
    Kind m_kind = NoFailure;
};

} // namespace email_kit_impl
