/*
 * Runs fake_push_services.mjs in a node child process and talks to it in JSON lines. Commands go
 * to its standard input, each carrying a rising id. Its standard output sends back lines that hold
 * one of three things: the ports it listens on, the id of the last command it took, or one
 * received request. readOutput parses all of these lines. It runs on the readyRead signal and
 * again wherever requests or acknowledgements are read, so a reader never waits for the event loop
 * to deliver lines already in the pipe. Commands need the process that start made.
 */
#include "FakePushServices.h"

#include "test_support/TestCertificateAuthority.h"
#include "test_support/WaitUntil.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

// The path is absolute, so start can check that it is executable and report a missing node instead
// of starting nothing.
constexpr const char *NodePath = "/usr/bin/node";
// A day after ManualClock's default time, so tokens count as fresh.
constexpr qint64 DefaultExpirationSeconds = 1'700'000'000 + 86400;

// Returns true only when the file opened and every byte of data was written.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

FakePushServices::FakePushServices() = default;

FakePushServices::~FakePushServices()
{
    // Standard input is closed first, and the process gets 5 s to end on its own before it is
    // killed. The second wait lets the killed process end before the QProcess is destroyed.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool FakePushServices::start(QString *error)
{
    if (!QFileInfo(QString::fromLatin1(NodePath)).isExecutable()) {
        *error = QStringLiteral("%1 is missing; install the nodejs package.").arg(NodePath);
        return false;
    }
    // Each start makes a new test CA and a certificate for loopback. The CA's PEM is kept so that
    // settings() can trust it.
    TestCertificateAuthority authority;
    const SslCertificate certificate = authority.issueForLoopback();
    // The temporary folder holds the server's certificate and key for as long as this object
    // lives. The node process gets both as file paths.
    m_folder = std::make_unique<QTemporaryDir>();
    const QString certificateFile = m_folder->filePath(QStringLiteral("server.pem"));
    const QString keyFile = m_folder->filePath(QStringLiteral("server.key"));
    m_caCertificatePem = authority.certificate().toPem();
    if (certificate.isNull() || !writeFile(certificateFile, certificate.certificate().toPem())
        || !writeFile(keyFile, certificate.key().toPem())) {
        *error = QStringLiteral("Cannot make the fake's certificates.");
        return false;
    }

    // The script is looked up beside this source file, through the path compiled into __FILE__.
    const QString script
            = QFileInfo(QStringLiteral(__FILE__)).dir().filePath("fake_push_services.mjs");
    m_process = std::make_unique<QProcess>();
    // Standard output carries the protocol lines. Standard error is copied to the test's own
    // stderr.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    m_process->setReadChannel(QProcess::StandardOutput);
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput,
                     [this] { readOutput(); });
    QObject::connect(m_process.get(), &QProcess::readyReadStandardError, [this] {
        std::fputs(m_process->readAllStandardError().constData(), stderr);
    });
    m_process->start(QString::fromLatin1(NodePath), {script, certificateFile, keyFile});
    // The wait ends when either the ports line has arrived or the process has ended. An ended
    // process leaves m_ports empty, which the second condition reports as a failure.
    if (!test_support::waitUntil([this] {
            return !m_ports.isEmpty() || m_process->state() == QProcess::NotRunning;
        })
        || m_ports.isEmpty()) {
        *error = QStringLiteral("%1 %2 did not start: %3")
                         .arg(NodePath, script, m_process->errorString());
        return false;
    }
    // The default reply is set by command, so a successful start also proves that the command
    // channel is acknowledged.
    return setTokenReply(200, tokensReply("apns-token", DefaultExpirationSeconds, "fcm-token",
                                          DefaultExpirationSeconds));
}

PushServiceSettings FakePushServices::settings() const
{
    PushServiceSettings settings;
    settings.setPushTokenServiceUrl(QUrl(url(TokenService)));
    settings.setApnsUrls(QUrl(url(ApnsProduction)), QUrl(url(ApnsSandbox)),
                         QString::fromLatin1(ApnsTopic));
    settings.setFcm(QUrl(url(Fcm)), QString::fromLatin1(FcmProjectId));
    settings.setCaCertificates(QSslCertificate::fromData(m_caCertificatePem, QSsl::Pem));
    return settings;
}

QString FakePushServices::url(const char *service) const
{
    // A service name that the ports line lacks gives port 0.
    return QStringLiteral("https://127.0.0.1:%1").arg(m_ports.value(service).toInt());
}

QByteArray FakePushServices::caCertificatePem() const
{
    return m_caCertificatePem;
}

bool FakePushServices::setTokenReply(int httpStatus, const QByteArray &body)
{
    return sendCommand(QJsonObject{
            {"tokenReply",
             QJsonObject{{"status", httpStatus}, {"body", QString::fromUtf8(body)}}}});
}

// Example: tokensReply("a", 5, "f", 6) gives
// {"tokens":{"apns":{"access_token":"a","expiration_time":5},"fcm":{"access_token":"f","expiration_time":6}}}.
QByteArray FakePushServices::tokensReply(const QByteArray &apnsToken,
                                         qint64 apnsExpirationSeconds,
                                         const QByteArray &fcmToken, qint64 fcmExpirationSeconds)
{
    const auto token = [](const QByteArray &accessToken, qint64 expirationSeconds) {
        return QJsonObject{{"access_token", QString::fromUtf8(accessToken)},
                           {"expiration_time", expirationSeconds}};
    };
    const QJsonObject tokens{{"apns", token(apnsToken, apnsExpirationSeconds)},
                             {"fcm", token(fcmToken, fcmExpirationSeconds)}};
    return QJsonDocument(QJsonObject{{"tokens", tokens}}).toJson(QJsonDocument::Compact);
}

bool FakePushServices::setDeviceKey(const QString &deviceToken, const QByteArray &key)
{
    // The key travels as base64 text, because a JSON string cannot hold raw bytes.
    return sendCommand(QJsonObject{
            {"deviceKey",
             QJsonObject{{"token", deviceToken}, {"key", QString::fromLatin1(key.toBase64())}}}});
}

bool FakePushServices::setRequestLogging(bool isOn)
{
    return sendCommand(QJsonObject{{"logRequests", isOn}});
}

bool FakePushServices::burst(int frameCount)
{
    return sendCommand(QJsonObject{{"burst", frameCount}});
}

bool FakePushServices::goAway(int answeredCount)
{
    return sendCommand(QJsonObject{{"goAway", answeredCount}});
}

QList<QJsonObject> FakePushServices::requests()
{
    // Lines still in the pipe are read first, so a request the fake has already reported is not
    // missed.
    readOutput();
    return m_requests;
}

QList<QJsonObject> FakePushServices::requests(const char *service)
{
    QList<QJsonObject> result;
    for (const QJsonObject &request : requests()) {
        if (request.value("service").toString() == QLatin1String(service))
            result << request;
    }
    return result;
}

bool FakePushServices::waitForRequests(qsizetype count, int timeoutMs)
{
    return test_support::waitUntil([this, count] { return requests().size() >= count; },
                                   timeoutMs);
}

void FakePushServices::clearRequests()
{
    // Reading first drops the lines already in the pipe as well. A line the fake writes afterwards
    // is still collected later.
    readOutput();
    m_requests.clear();
}

bool FakePushServices::sendCommand(const QJsonObject &command)
{
    QJsonObject numbered = command;
    // Ids rise from 1. Each command goes out as one compact line ended by a newline.
    const int id = ++m_lastCommandId;
    numbered.insert("id", id);
    m_process->write(QJsonDocument(numbered).toJson(QJsonDocument::Compact) + '\n');
    // An acknowledgement of a later id also counts, because ids only rise.
    return test_support::waitUntil([this, id] {
        readOutput();
        return m_lastAcknowledgedId >= id;
    });
}

void FakePushServices::readOutput()
{
    if (!m_process)
        return;
    // Output may stop in the middle of a line. The rest stays in m_pendingOutput until its newline
    // arrives.
    m_pendingOutput += m_process->readAllStandardOutput();
    qsizetype end;
    while ((end = m_pendingOutput.indexOf('\n')) >= 0) {
        // A line that is not a JSON object parses to an empty object. It matches none of the kinds
        // below and is skipped.
        const QJsonObject line = QJsonDocument::fromJson(m_pendingOutput.left(end)).object();
        m_pendingOutput.remove(0, end + 1);
        if (line.contains("ports"))
            m_ports = line.value("ports").toObject();
        else if (line.contains("ack"))
            m_lastAcknowledgedId = line.value("ack").toInt();
        else if (line.contains("request"))
            m_requests << line.value("request").toObject();
    }
}
