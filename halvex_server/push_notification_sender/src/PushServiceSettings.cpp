/*
 * Reads the push-service settings from a JSON file and turns them into the TLS configuration the
 * clients use. fromJsonFile checks the file's size and hands at most MaxFileBytes to fromJson.
 * fromJson parses one JSON object, rejects unknown keys, reads each member through SettingsReader,
 * and then checks the members against each other. SettingsReader keeps only the first fault, so
 * reading goes on past a bad value and the error names the earliest one in read order. The setters
 * assign their values without any of these checks.
 */
#include "PushServiceSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSslSocket>


namespace {

// A settings file larger than this is not a settings file.
constexpr qint64 MaxFileBytes = 1024 * 1024;
// One hour. Together with the two bounds below, this is the inclusive upper end that wholeNumber
// enforces, the lower end being 1.
constexpr int MaxRequestTimeoutMillis = 3600 * 1000;
constexpr int MaxPushesInFlight = 100000;
constexpr int MaxQueuedPushes = 10'000'000;

// Reads the members of the file one by one; the first fault wins.
class SettingsReader
{
public:
    // The path names the file in each fault and is the base for a relative certificates file.
    SettingsReader(const QJsonObject &object, const QString &path)
        : m_object(object)
        , m_path(path)
    {
    }

    bool hasFault() const { return !m_fault.isEmpty(); }
    const QString &fault() const { return m_fault; }

    // Once a fault is kept, later calls change nothing, so the message points at the first bad
    // member in read order.
    void fail(const QString &sentence)
    {
        if (!hasFault())
            m_fault = QStringLiteral("Push configuration \"%1\": %2").arg(m_path, sentence);
    }

    // An absent key gives an empty string with no fault. A present non-string records a fault and
    // still returns toString, which is empty for it.
    QString text(const QString &key)
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined())
            return {};
        if (!value.isString())
            fail(QStringLiteral("\"%1\" must be a string.").arg(key));
        return value.toString();
    }

    // Scheme and authority only: the clients append their own paths.
    QUrl endpoint(const QString &key)
    {
        const QString value = text(key);
        // Absent, empty or non-string all leave the service unconfigured; only the last also
        // records a fault.
        if (value.isEmpty())
            return {};
        const QUrl url(value, QUrl::StrictMode);
        const bool hasPath = !url.path().isEmpty() && url.path() != QLatin1String("/");
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()
            || hasPath || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) {
            fail(QStringLiteral("\"%1\" must be an https URL of the form https://HOST[:PORT], "
                                "not \"%2\".")
                         .arg(key, value));
            return {};
        }
        QUrl endpoint = url;
        // Clearing the path makes every accepted value end at the authority, whether or not it was
        // written with a trailing "/".
        endpoint.setPath(QString());
        return endpoint;
    }

    // unit names what is counted in the fault, as "milliseconds".
    int wholeNumber(const QString &key, const char *unit, int max, int defaultValue)
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined())
            return defaultValue;
        // A non-number also fails the isDouble test below, so the -1 only keeps the value out of
        // range.
        const double number = value.toDouble(-1);
        // Fractions fail because qint64(2.5) is 2, while 2.0 passes as 2. Zero and max + 1 fail
        // the bounds.
        if (!value.isDouble() || number != qint64(number) || number < 1 || number > max) {
            fail(QStringLiteral("\"%1\" must be a whole number of %2 from 1 to %3.")
                         .arg(key, QLatin1String(unit))
                         .arg(max));
            // The default comes back even on a fault; the fault alone makes fromJson discard the
            // settings.
            return defaultValue;
        }
        return int(number);
    }

    QList<QSslCertificate> caCertificates()
    {
        const QString name = text(QStringLiteral("caCertificatesFile"));
        if (name.isEmpty())
            return {};
        // A bare name means a file beside the settings file, not in the working directory.
        const QString filePath = QFileInfo(m_path).dir().filePath(name);
        QFile file(filePath);
        // Read before opening: for a missing file the size is 0, so the open below reports the
        // error.
        if (file.size() > MaxFileBytes) {
            fail(QStringLiteral("the certificates file \"%1\" is larger than %2 bytes.")
                         .arg(filePath)
                         .arg(MaxFileBytes));
            return {};
        }
        if (!file.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("cannot read the certificates file \"%1\": %2")
                         .arg(filePath, file.errorString()));
            return {};
        }
        // Only PEM is parsed, so DER or other text gives an empty list and the fault below.
        const QList<QSslCertificate> certificates
                = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        if (certificates.isEmpty())
            fail(QStringLiteral("the certificates file \"%1\" holds no PEM certificate.")
                         .arg(filePath));
        return certificates;
    }

private:
    QJsonObject m_object;
    QString m_path;
    QString m_fault;
};

// Kept in written order, so the unknown-key fault lists them that way.
const QStringList &knownKeys()
{
    static const QStringList keys{"pushTokenServiceUrl", "apnsProductionUrl", "apnsSandboxUrl",
                                  "apnsTopic",           "fcmUrl",            "fcmProjectId",
                                  "caCertificatesFile",  "requestTimeoutMs",  "maxPushesInFlight",
                                  "maxQueuedPushes"};
    return keys;
}

// FCM project ids are short names; anything else would change the path.
bool isProjectId(const QString &text)
{
    // Anchored at both ends: 1 to 100 characters, the first a letter or digit, so no "/" can enter
    // the request path.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,99}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

// error must not be null, since every failure path writes through it.
std::optional<PushServiceSettings> PushServiceSettings::fromJsonFile(const QString &path,
                                                                     QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Push configuration \"%1\": cannot read the file: %2")
                         .arg(path, file.errorString());
        return std::nullopt;
    }
    // The read below is also capped at MaxFileBytes, so a file that grows after this check is cut
    // short rather than read whole.
    if (file.size() > MaxFileBytes) {
        *error = QStringLiteral("Push configuration \"%1\": the file is larger than %2 bytes.")
                         .arg(path)
                         .arg(MaxFileBytes);
        return std::nullopt;
    }
    return fromJson(file.read(MaxFileBytes), path, error);
}

std::optional<PushServiceSettings> PushServiceSettings::fromJson(const QByteArray &json,
                                                                 const QString &path,
                                                                 QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // isNull separates text that failed to parse from valid JSON that is an array or scalar, which
    // gets the second reason.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        const QString reason = document.isNull()
                ? QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset)
                : QStringLiteral("the text is not a JSON object");
        *error = QStringLiteral("Push configuration \"%1\" is not valid JSON: %2.")
                         .arg(path, reason);
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    SettingsReader reader(object, path);
    // Every unknown key is tested, but only the first one's fault survives.
    for (const QString &key : object.keys()) {
        if (!knownKeys().contains(key))
            reader.fail(QStringLiteral("unknown key \"%1\"; the keys are %2.")
                                .arg(key, knownKeys().join(QLatin1String(", "))));
    }

    // Members are read in this order, which decides which fault wins when several are wrong.
    PushServiceSettings settings;
    settings.m_pushTokenServiceUrl = reader.endpoint(QStringLiteral("pushTokenServiceUrl"));
    settings.m_apnsProductionUrl = reader.endpoint(QStringLiteral("apnsProductionUrl"));
    settings.m_apnsSandboxUrl = reader.endpoint(QStringLiteral("apnsSandboxUrl"));
    settings.m_apnsTopic = reader.text(QStringLiteral("apnsTopic"));
    settings.m_fcmUrl = reader.endpoint(QStringLiteral("fcmUrl"));
    settings.m_fcmProjectId = reader.text(QStringLiteral("fcmProjectId"));
    // Read after the URLs; its relative name rests on the path given to fromJson.
    settings.m_caCertificates = reader.caCertificates();
    settings.m_requestTimeoutMillis
            = reader.wholeNumber(QStringLiteral("requestTimeoutMs"), "milliseconds",
                                 MaxRequestTimeoutMillis, DefaultRequestTimeoutMillis);
    settings.m_maxPushesInFlight = reader.wholeNumber(
            QStringLiteral("maxPushesInFlight"), "pushes", MaxPushesInFlight,
            DefaultMaxPushesInFlight);
    settings.m_maxQueuedPushes = reader.wholeNumber(
            QStringLiteral("maxQueuedPushes"), "pushes", MaxQueuedPushes, DefaultMaxQueuedPushes);

    // Either APNs URL is enough, and one topic then serves both.
    const bool hasApns = !settings.m_apnsProductionUrl.isEmpty()
            || !settings.m_apnsSandboxUrl.isEmpty();
    if (hasApns && settings.m_apnsTopic.isEmpty())
        reader.fail(QStringLiteral("an APNs URL needs \"apnsTopic\", the iOS application's "
                                   "bundle identifier."));
    if (!settings.m_fcmUrl.isEmpty() && settings.m_fcmProjectId.isEmpty())
        reader.fail(QStringLiteral("\"fcmUrl\" needs \"fcmProjectId\"."));
    // Checked even without fcmUrl, so a bad id fails on its own.
    if (!settings.m_fcmProjectId.isEmpty() && !isProjectId(settings.m_fcmProjectId))
        reader.fail(QStringLiteral("\"fcmProjectId\" must be letters, digits, '.', '-' and "
                                   "'_', not \"%1\".")
                            .arg(settings.m_fcmProjectId));
    // Both services take a push only with a bearer token from the token
    // service: without it every push would leave with an empty one.
    if ((hasApns || !settings.m_fcmUrl.isEmpty()) && settings.m_pushTokenServiceUrl.isEmpty())
        reader.fail(QStringLiteral("an APNs or FCM URL needs \"pushTokenServiceUrl\", the service "
                                   "that hands out their bearer tokens."));
    // A fault anywhere discards the whole result; no partial settings come back.
    if (reader.hasFault()) {
        *error = reader.fault();
        return std::nullopt;
    }
    return settings;
}

// Fixed order, and only URLs count, so "FCM" is listed without looking at its project id.
QStringList PushServiceSettings::configuredServiceNames() const
{
    QStringList names;
    if (!m_pushTokenServiceUrl.isEmpty())
        names << QStringLiteral("push-token service");
    if (!m_apnsProductionUrl.isEmpty())
        names << QStringLiteral("APNs production");
    if (!m_apnsSandboxUrl.isEmpty())
        names << QStringLiteral("APNs sandbox");
    if (!m_fcmUrl.isEmpty())
        names << QStringLiteral("FCM");
    return names;
}

QSslConfiguration PushServiceSettings::sslConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Peer verification is forced whatever the application defaults hold.
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Setting any roots stops Qt from loading the system's on demand, so
    // they are named together.
    if (!m_caCertificates.isEmpty())
        configuration.setCaCertificates(QSslConfiguration::systemCaCertificates()
                                        + m_caCertificates);
    // Offers HTTP/2 first through ALPN, with HTTP/1.1 as the fallback.
    configuration.setAllowedNextProtocols(
            {QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1});
    return configuration;
}

// All three are replaced together, with none of fromJson's topic or URL checks.
void PushServiceSettings::setApnsUrls(const QUrl &productionUrl, const QUrl &sandboxUrl,
                                      const QString &topic)
{
    m_apnsProductionUrl = productionUrl;
    m_apnsSandboxUrl = sandboxUrl;
    m_apnsTopic = topic;
}

// No project-id pattern check here, unlike fromJson.
void PushServiceSettings::setFcm(const QUrl &url, const QString &projectId)
{
    m_fcmUrl = url;
    m_fcmProjectId = projectId;
}

// No range check: values outside wholeNumber's bounds are stored as given.
void PushServiceSettings::setPushBounds(int maxInFlight, int maxQueued)
{
    m_maxPushesInFlight = maxInFlight;
    m_maxQueuedPushes = maxQueued;
}

// Replaces the list rather than adding to it; sslConfiguration still adds the system roots.
void PushServiceSettings::setCaCertificates(const QList<QSslCertificate> &certificates)
{
    m_caCertificates = certificates;
}
