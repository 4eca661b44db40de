/*
 * Checks how push settings are read from a JSON file or text: every key is read and the configured
 * services are named, left-out keys fall back to defaults, and faulty or unreadable files are
 * refused. A refusal comes with an error sentence that starts with the file's path and names the
 * fault. Each test writes its inputs into a temporary folder that the fixture owns. Certificate
 * files named in the JSON are written beside push.json, under the bare name the JSON gives.
 */
#include "PushServiceSettings.h"

#include "test_support/QtPrinters.h"
#include "test_support/TestCertificateAuthority.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test its own temporary folder, which is removed with the fixture, so files from one
// test never reach another.
class PushServiceSettingsTest : public ::testing::Test
{
protected:
    // Writes the text to a file with the given name in the folder and returns its full path.
    // Opening WriteOnly truncates an existing file, so a case can rewrite the same name. The check
    // is EXPECT rather than ASSERT because ASSERT only works in functions returning void.
    QString write(const QString &name, const QByteArray &text)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    QTemporaryDir m_folder;
};

TEST_F(PushServiceSettingsTest, ReadsEveryKeyAndNamesTheConfiguredServices)
{
    // The authority's certificate becomes the only root in roots.pem, so the loaded list can be
    // compared with it exactly.
    const TestCertificateAuthority authority;
    write("roots.pem", authority.certificate().toPem());
    const QString path = write("push.json", R"({
        "pushTokenServiceUrl": "https://tokens.example.com",
        "apnsProductionUrl": "https://api.push.example.com:443/",
        "apnsSandboxUrl": "https://sandbox.push.example.com",
        "apnsTopic": "com.example.halvex",
        "fcmUrl": "https://fcm.example.com:8443",
        "fcmProjectId": "halvex-123",
        "caCertificatesFile": "roots.pem",
        "requestTimeoutMs": 2500,
        "maxPushesInFlight": 8,
        "maxQueuedPushes": 900})");

    QString error;
    const std::optional<PushServiceSettings> settings
            = PushServiceSettings::fromJsonFile(path, &error);

    ASSERT_TRUE(settings) << error.toStdString();
    EXPECT_EQ(settings->pushTokenServiceUrl(), QUrl("https://tokens.example.com"));
    // The configured production URL ends in ":443/", yet it is expected to compare equal to the
    // form without the trailing slash, with the explicit port kept. The argument true picks
    // production and false picks sandbox.
    EXPECT_EQ(settings->apnsUrl(true), QUrl("https://api.push.example.com:443"));
    EXPECT_EQ(settings->apnsUrl(false), QUrl("https://sandbox.push.example.com"));
    EXPECT_EQ(settings->apnsTopic(), "com.example.halvex");
    EXPECT_EQ(settings->fcmUrl(), QUrl("https://fcm.example.com:8443"));
    EXPECT_EQ(settings->fcmProjectId(), "halvex-123");
    // The file's certificates must come back as exactly this one-element list, and they must also
    // reach the SSL configuration the settings build.
    EXPECT_EQ(settings->caCertificates(), QList<QSslCertificate>{authority.certificate()});
    EXPECT_TRUE(settings->sslConfiguration().caCertificates().contains(authority.certificate()));
    EXPECT_EQ(settings->requestTimeoutMillis(), 2500);
    EXPECT_EQ(settings->maxPushesInFlight(), 8);
    EXPECT_EQ(settings->maxQueuedPushes(), 900);
    // Names come in a fixed order: token service, APNs production, APNs sandbox, FCM.
    EXPECT_EQ(settings->configuredServiceNames(),
              QStringList({"push-token service", "APNs production", "APNs sandbox", "FCM"}));
}

TEST_F(PushServiceSettingsTest, ServicesLeftOutAreNotConfigured)
{
    // Each JSON text is paired with the service names it must configure. A service counts only
    // with all its keys, such as "apnsTopic" beside an APNs URL.
    const struct
    {
        QByteArray json;
        QStringList services;
    } cases[] = {
            {"{}", {}},
            {R"({"pushTokenServiceUrl": "https://tokens.example.com"})", {"push-token service"}},
            {R"({"pushTokenServiceUrl": "https://tokens.example.com",
                 "apnsSandboxUrl": "https://sandbox.example.com", "apnsTopic": "t"})",
             {"push-token service", "APNs sandbox"}},
            {R"({"pushTokenServiceUrl": "https://tokens.example.com",
                 "fcmUrl": "https://fcm.example.com", "fcmProjectId": "p"})",
             {"push-token service", "FCM"}},
    };
    for (const auto &c : cases) {
        QString error;
        // Parses text directly, with no file. "push.json" is only the name used in error
        // sentences.
        const auto settings = PushServiceSettings::fromJson(c.json, "push.json", &error);
        ASSERT_TRUE(settings) << c.json.constData() << ": " << error.toStdString();
        EXPECT_EQ(settings->configuredServiceNames(), c.services) << c.json.constData();
        // With the keys absent, the defaults are a 30000 ms timeout, 500 pushes in flight and
        // 50000 queued.
        EXPECT_EQ(settings->requestTimeoutMillis(), 30000);
        EXPECT_EQ(settings->maxPushesInFlight(), 500);
        EXPECT_EQ(settings->maxQueuedPushes(), 50000);
    }
    // A default-constructed object configures no service either.
    EXPECT_TRUE(PushServiceSettings().configuredServiceNames().isEmpty());
}

TEST_F(PushServiceSettingsTest, RefusesFaultyFilesWithASentenceNamingTheFault)
{
    // This file is readable but holds no PEM block, so it reaches the second certificate fault
    // rather than the first.
    write("empty.pem", "no certificate here");
    const struct
    {
        QByteArray json;
        QString expectedFault;
    } cases[] = {
            {"{", "is not valid JSON"},
            {"[1, 2]", "is not valid JSON: the text is not a JSON object"},
            {R"({"fcmURL": "https://fcm.example.com"})", "unknown key \"fcmURL\""},
            {R"({"pushTokenServiceUrl": "http://tokens.example.com"})",
             "\"pushTokenServiceUrl\" must be an https URL"},
            {R"({"fcmUrl": "https://fcm.example.com/v1", "fcmProjectId": "p"})",
             "\"fcmUrl\" must be an https URL"},
            {R"({"pushTokenServiceUrl": "https://"})", "must be an https URL"},
            {R"({"pushTokenServiceUrl": 443})", "\"pushTokenServiceUrl\" must be a string"},
            {R"({"apnsProductionUrl": "https://api.example.com"})", "needs \"apnsTopic\""},
            {R"({"apnsSandboxUrl": "https://api.example.com", "apnsTopic": ""})",
             "needs \"apnsTopic\""},
            {R"({"fcmUrl": "https://fcm.example.com"})", "\"fcmUrl\" needs \"fcmProjectId\""},
            {R"({"fcmUrl": "https://fcm.example.com", "fcmProjectId": "a/../b"})",
             "\"fcmProjectId\" must be letters"},
            // Every push would leave with an empty bearer token.
            {R"({"fcmUrl": "https://fcm.example.com", "fcmProjectId": "p"})",
             "an APNs or FCM URL needs \"pushTokenServiceUrl\""},
            {R"({"apnsProductionUrl": "https://api.example.com", "apnsTopic": "t"})",
             "an APNs or FCM URL needs \"pushTokenServiceUrl\""},
            {R"({"requestTimeoutMs": 0})", "\"requestTimeoutMs\" must be a whole number"},
            {R"({"requestTimeoutMs": 1.5})", "\"requestTimeoutMs\" must be a whole number"},
            {R"({"requestTimeoutMs": "30000"})", "\"requestTimeoutMs\" must be a whole number"},
            {R"({"maxPushesInFlight": 0})", "\"maxPushesInFlight\" must be a whole number of "
                                              "pushes from 1 to 100000"},
            {R"({"maxQueuedPushes": 10000001})", "\"maxQueuedPushes\" must be a whole number"},
            {R"({"maxQueuedPushes": true})", "\"maxQueuedPushes\" must be a whole number"},
            {R"({"caCertificatesFile": "missing.pem"})", "cannot read the certificates file"},
            {R"({"caCertificatesFile": "empty.pem"})", "holds no PEM certificate"},
    };
    for (const auto &c : cases) {
        // Every case rewrites the same push.json, so the path in the error is the same each time.
        const QString path = write("push.json", c.json);
        QString error;
        EXPECT_FALSE(PushServiceSettings::fromJsonFile(path, &error)) << c.json.constData();
        // Every refusal must begin with the file's quoted path, whatever the fault.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Push configuration \"%1\"").arg(path)))
                << error.toStdString();
        EXPECT_TRUE(error.contains(c.expectedFault))
                << c.json.constData() << " gave: " << error.toStdString();
    }
}

TEST_F(PushServiceSettingsTest, AnUnreadableFileIsRefused)
{
    // The name is never written, so the file cannot be opened.
    const QString path = m_folder.filePath("absent.json");
    QString error;
    EXPECT_FALSE(PushServiceSettings::fromJsonFile(path, &error));
    EXPECT_TRUE(error.contains(path) && error.contains("cannot read the file"))
            << error.toStdString();
}

} // namespace
