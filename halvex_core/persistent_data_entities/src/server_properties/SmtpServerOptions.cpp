/*
 * Describes the outgoing mail server: host, port, login, sender identity and two transport flags,
 * stored as one blob through an eight-entry field list. defaultOptions gives a non-null starting
 * point on port 587, and withPassword replaces only the password. toString shows every field
 * except the password, which appears only as its length.
 */
#include "server_properties/SmtpServerOptions.h"

#include "prime/ToStringBuilder.h"
#include "record_conventions/ArgListFields.h"

namespace persistent_data_entities {

struct SmtpServerOptions::BlobEntries
{
    using O = SmtpServerOptions;
    // The password is part of the blob like the other strings. The port is kept as a 16-bit value,
    // so it always lies between 0 and 65535.
    static constexpr std::tuple fields {
        ArgListField {&O::m_smtpServerHost, StringArg {}},
        ArgListField {&O::m_smtpServerPort, UInt16Arg {}},
        ArgListField {&O::m_userName, StringArg {}},
        ArgListField {&O::m_password, StringArg {}},
        ArgListField {&O::m_senderEmail, StringArg {}},
        ArgListField {&O::m_senderDisplayName, StringArg {}},
        ArgListField {&O::m_useSmtpsProtocol, BoolArg {}},
        ArgListField {&O::m_isUnencryptedSmtpConnectionAllowed, BoolArg {}},
    };
};

SmtpServerOptions::SmtpServerOptions(const QString &smtpServerHost, quint16 smtpServerPort,
                                     const QString &userName, const QString &password,
                                     const QString &senderEmail, const QString &senderDisplayName,
                                     bool useSmtpsProtocol, bool isUnencryptedSmtpConnectionAllowed)
    : m_isNull(false)
    , m_smtpServerHost(smtpServerHost)
    , m_smtpServerPort(smtpServerPort)
    , m_userName(userName)
    , m_password(password)
    , m_senderEmail(senderEmail)
    , m_senderDisplayName(senderDisplayName)
    , m_useSmtpsProtocol(useSmtpsProtocol)
    , m_isUnencryptedSmtpConnectionAllowed(isUnencryptedSmtpConnectionAllowed)
{
}

const SmtpServerOptions &SmtpServerOptions::defaultOptions()
{
    // Built once on first call: non-null, with empty host, login and sender fields, and both
    // transport flags false.
    static const SmtpServerOptions options({}, 587, {}, {}, {}, {}, false, false);
    return options;
}

SmtpServerOptions SmtpServerOptions::withPassword(const QString &password) const
{
    // Every field except the password is copied in constructor order. The result is non-null even
    // if this object was null, and any new field must also be passed here or it is reset.
    return SmtpServerOptions(m_smtpServerHost, m_smtpServerPort, m_userName, password,
                             m_senderEmail, m_senderDisplayName, m_useSmtpsProtocol,
                             m_isUnencryptedSmtpConnectionAllowed);
}

SmtpServerOptions SmtpServerOptions::fromByteArray(const QByteArray &bytes)
{
    return readArgListFields(bytes, BlobEntries::fields, &SmtpServerOptions::m_isNull);
}

QByteArray SmtpServerOptions::toByteArray() const
{
    return writeArgListFields(*this, BlobEntries::fields);
}

QString SmtpServerOptions::toString() const
{
    // The quint16 port is widened by addInt.
    return ToStringBuilder(QStringLiteral("SmtpServerOptions"))
        .addBool("m_isNull", m_isNull)
        .addString("m_smtpServerHost", m_smtpServerHost)
        .addInt("m_smtpServerPort", m_smtpServerPort)
        .addString("m_userName", m_userName)
        .addInt64("m_password.length()", m_password.length())
        .addString("m_senderEmail", m_senderEmail)
        .addString("m_senderDisplayName", m_senderDisplayName)
        .addBool("m_useSmtpsProtocol", m_useSmtpsProtocol)
        .addBool("m_isUnencryptedSmtpConnectionAllowed", m_isUnencryptedSmtpConnectionAllowed)
        .toString();
}

} // namespace persistent_data_entities
