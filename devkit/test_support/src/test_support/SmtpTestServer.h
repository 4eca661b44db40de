#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace test_support {

// A real mail server for the tests: aiosmtpd (Debian's python3-aiosmtpd, run
// by /usr/bin/python3) on a loopback port the OS picked, with its files in a
// temporary folder. Every message it accepts can be read back as parsed by
// Python's email package (see receivedMessages).
class SmtpTestServer
{
public:
    enum class Encryption {
        None,
        // STARTTLS offered on the plain connection.
        StartTls,
        // TLS from the first byte (SMTPS).
        Implicit,
    };

    struct Options
    {
        Encryption encryption = Encryption::None;
        // PEM; needed for StartTls and Implicit.
        QByteArray certificatePem;
        QByteArray privateKeyPem;
        // Non-empty: AUTH is required and must match. Empty: no AUTH, and
        // none announced on a connection without TLS.
        QString userName;
        QString password;
        // "PLAIN" or "LOGIN": mechanisms not offered.
        QStringList excludedAuthMechanisms;
        // RCPT TO one of these is answered 550.
        QStringList refusedRecipients;
        // The first N message texts get the connection dropped, not answered.
        int dropAfterDataCount = 0;
        // Accepts connections and never answers.
        bool stalls = false;
        // Accepts messages without parsing or keeping them (benchmarks).
        bool records = true;
    };

    SmtpTestServer() = default;
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    // False with error() when the server could not start; a missing
    // python3-aiosmtpd says so in error().
    bool start(const Options &options);
    void stop();

    quint16 port() const { return m_port; }
    QString error() const { return m_error; }

    // One object per accepted message, in order: "ehlo", "tls" (bool),
    // "auth_mechanism", "mail_from", "rcpt_tos" (array), "raw" (the whole
    // text in base64, dot-stuffing undone), "headers" (name to decoded
    // value), "content_type", "boundary", "defects" (array of names),
    // "text", "text_content_type", "text_transfer_encoding", "attachments"
    // (array of {"filename", "content_type", "data" in base64}).
    QList<QJsonObject> receivedMessages() const;
    // Runs the event loop until count messages arrived or timeoutMs passed.
    bool waitForMessages(int count, int timeoutMs = 20000) const;

private:
    bool writeFile(const QString &name, const QByteArray &bytes);
    QStringList arguments(const Options &options) const;

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace test_support
