#pragma once

#include <QMetaType>
#include <QString>

// How one message sent through an SmtpClient ended. Holds any int; only the
// five listed values have a name.
class SmtpClientError
{
public:
    enum Value {
        NoError = 0,
        // TLS failed, or encryption is required and the server offers none.
        ConnectionError = 1,
        AuthError = 2,
        // The server refused the message or answered the session set-up
        // with something unexpected.
        SmtpServerError = 3,
        // Any other socket failure, e.g. host not found.
        InconsistentStateError = 4,
    };

    SmtpClientError() = default;
    SmtpClientError(int value) : m_value(value) {}

    int value() const { return m_value; }
    bool operator==(const SmtpClientError &other) const = default;

    // "NoError", "ConnectionError", ...; an unlisted value logs a critical
    // line "Unexpected SmtpClientError::m_value:" and gives "Unknown(N)".
    QString name() const;
    // English text for the user: empty for NoError, "Connection to SMTP
    // server failed", ...; "Unhandled case: N" for an unlisted value.
    QString description() const;

private:
    int m_value = NoError;
};

Q_DECLARE_METATYPE(SmtpClientError)
