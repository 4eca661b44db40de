/*
 * Runs a Python SMTP server as a child process for tests. start writes any TLS files into a
 * temporary folder, launches the script with arguments built from the options, and reads the port
 * it prints as its first line. The server records each message as one JSON line in a file in that
 * folder. receivedMessages rereads that file on every call, so waitForMessages polls the file.
 * stop, which the destructor also runs, ends the process.
 */
#include "test_support/SmtpTestServer.h"

#include "test_support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace test_support {

namespace {

// Debian's interpreter: another python3 earlier in PATH may not see the
// python3-aiosmtpd package.
const QString kPython = QStringLiteral("/usr/bin/python3");
constexpr int kStartTimeoutMillis = 20000;
// The script's exit code when aiosmtpd cannot be imported.
constexpr int kMissingModuleExitCode = 3;

QString scriptPath()
{
    // __FILE__ places the script beside this source file, so it is found in the source tree
    // whatever the build folder.
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("smtp_test_server.py"));
}

QString encryptionArgument(SmtpTestServer::Encryption encryption)
{
    switch (encryption) {
    case SmtpTestServer::Encryption::StartTls:
        return QStringLiteral("starttls");
    case SmtpTestServer::Encryption::Implicit:
        return QStringLiteral("implicit");
    case SmtpTestServer::Encryption::None:
        break;
    }
    // None, and any value outside the enum, gives "none".
    return QStringLiteral("none");
}

} // namespace

SmtpTestServer::~SmtpTestServer()
{
    stop();
}

bool SmtpTestServer::start(const Options &options)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (options.encryption != Encryption::None
        && (!writeFile(QStringLiteral("cert.pem"), options.certificatePem)
            || !writeFile(QStringLiteral("key.pem"), options.privateKeyPem))) {
        return false;
    }
    // The script's errors go straight to the test's output, while its standard output stays
    // readable for the port line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(kPython, QStringList{scriptPath()} + arguments(options));
    const bool hasPort = waitUntil(
        [this] {
            // Waiting ends as soon as a full line is readable or the process has ended, whichever
            // comes first.
            return m_process.state() == QProcess::NotRunning || m_process.canReadLine();
        },
        kStartTimeoutMillis);
    if (hasPort && m_process.canReadLine())
        m_port = quint16(m_process.readLine().trimmed().toUInt());
    if (m_port != 0)
        return true;
    // Exit code 3 from the ended script means the module is missing. Any other failure, including
    // a timeout, gets the generic message.
    m_error = m_process.state() == QProcess::NotRunning
                      && m_process.exitCode() == kMissingModuleExitCode
                  ? QStringLiteral("python3-aiosmtpd is not installed for %1 "
                                   "(scripts/install-deps.sh installs it)")
                        .arg(kPython)
                  : QStringLiteral("the SMTP test server did not start: %1 %2")
                        .arg(kPython, scriptPath());
    stop();
    return false;
}

void SmtpTestServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closes the script's standard input, then waits up to 5 s before a kill and a second wait,
    // which bounds the stop at about 10 s.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QList<QJsonObject> SmtpTestServer::receivedMessages() const
{
    QFile file(m_dir.filePath(QStringLiteral("messages.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QJsonObject> messages;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Blank lines, such as the one after the final newline, are skipped. A line that is not a
        // JSON object yields an empty object.
        if (!line.isEmpty())
            messages.append(QJsonDocument::fromJson(line).object());
    }
    return messages;
}

bool SmtpTestServer::waitForMessages(int count, int timeoutMs) const
{
    return waitUntil([&] { return receivedMessages().size() >= count; }, timeoutMs);
}

bool SmtpTestServer::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir.filePath(name));
    // A short write counts as a failure, so a truncated certificate or key stops start before the
    // server launches.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        return true;
    m_error = QStringLiteral("cannot write ") + file.fileName();
    return false;
}

QStringList SmtpTestServer::arguments(const Options &options) const
{
    QStringList arguments{QStringLiteral("--tls"), encryptionArgument(options.encryption),
                          QStringLiteral("--output"),
                          m_dir.filePath(QStringLiteral("messages.jsonl"))};
    if (options.encryption != Encryption::None) {
        arguments << QStringLiteral("--cert") << m_dir.filePath(QStringLiteral("cert.pem"))
                  << QStringLiteral("--key") << m_dir.filePath(QStringLiteral("key.pem"));
    }
    if (!options.userName.isEmpty()) {
        arguments << QStringLiteral("--user") << options.userName << QStringLiteral("--password")
                  << options.password;
    }
    for (const QString &mechanism : options.excludedAuthMechanisms)
        arguments << QStringLiteral("--exclude-auth") << mechanism;
    for (const QString &address : options.refusedRecipients)
        arguments << QStringLiteral("--refuse-rcpt") << address;
    // A count of zero or less leaves the option out.
    if (options.dropAfterDataCount > 0)
        arguments << QStringLiteral("--drop-after-data")
                  << QString::number(options.dropAfterDataCount);
    if (options.stalls)
        arguments << QStringLiteral("--stall");
    if (!options.records)
        arguments << QStringLiteral("--no-record");
    return arguments;
}

} // namespace test_support
