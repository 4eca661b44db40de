#pragma once

#include <QByteArray>
#include <QString>

namespace persistent_data_entities {

// The mail server through which the server sends verification and test mail.
class SmtpServerOptions
{
public:
    SmtpServerOptions() = default;
    SmtpServerOptions(const QString &smtpServerHost, quint16 smtpServerPort,
                      const QString &userName, const QString &password, const QString &senderEmail,
                      const QString &senderDisplayName, bool useSmtpsProtocol,
                      bool isUnencryptedSmtpConnectionAllowed);

    // Submission port 587 with no host set.
    static const SmtpServerOptions &defaultOptions();

    bool isNull() const { return m_isNull; }
    const QString &smtpServerHost() const { return m_smtpServerHost; }
    quint16 smtpServerPort() const { return m_smtpServerPort; }
    const QString &userName() const { return m_userName; }
    const QString &password() const { return m_password; }
    const QString &senderEmail() const { return m_senderEmail; }
    const QString &senderDisplayName() const { return m_senderDisplayName; }
    bool useSmtpsProtocol() const { return m_useSmtpsProtocol; }
    bool isUnencryptedSmtpConnectionAllowed() const { return m_isUnencryptedSmtpConnectionAllowed; }

    // The same options with this password: an empty one for what leaves the
    // server, the stored one for a write that left it out.
    SmtpServerOptions withPassword(const QString &password) const;

    bool operator==(const SmtpServerOptions &other) const = default;

    static SmtpServerOptions fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    // The password appears only as its length.
    QString toString() const;

private:
    struct BlobEntries;

    bool m_isNull = true;
    QString m_smtpServerHost;
    quint16 m_smtpServerPort = 0;
    QString m_userName;
    QString m_password;
    QString m_senderEmail;
    QString m_senderDisplayName;
    bool m_useSmtpsProtocol = false;
    bool m_isUnencryptedSmtpConnectionAllowed = false;
};

} // namespace persistent_data_entities
