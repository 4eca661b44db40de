/*
 * Checks how CA certificates are read from raw bundle data, from a bundle file, from the
 * application's bundle and from the system bundle, and how they are merged into the default SSL
 * configuration. The fixture saves the process-wide default SSL configuration in SetUp and puts it
 * back in TearDown, so a test that installs certificates leaves nothing behind for the next one.
 * The base class captures log lines, and the tests count them to check what the loader reports for
 * each source.
 */
#include "CaCertificateLoader.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"
#include "test_support/TestServerCertificates.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSslConfiguration>

namespace {

using test_support::LogCapturingTest;

class CaCertificateLoaderTest : public LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        m_savedDefault = QSslConfiguration::defaultConfiguration();
    }

    void TearDown() override
    {
        // Undoes whatever loadExtraCaCertificates installed in the process-wide default, before
        // the base class ends log capture.
        QSslConfiguration::setDefaultConfiguration(m_savedDefault);
        LogCapturingTest::TearDown();
    }

    // Writes into the base class's temporary directory and returns the path. A failed open is
    // recorded as a test failure, but the path is still returned, so the caller goes on with a
    // missing or partial file.
    QString writeFile(const QString &name, const QByteArray &data)
    {
        const QString path = QDir(tempPath()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    // Adds each bool as 0 or 1. Matching only the end of a line lets a test ignore the count or
    // prefix the loader writes in front.
    int debugLinesEndingWith(const QString &suffix)
    {
        int count = 0;
        for (const auto &line : logs().linesOfType(QtDebugMsg))
            count += line.text.endsWith(suffix);
        return count;
    }

    QSslConfiguration m_savedDefault;
};

// Needs at least three bundle certificates to build a PEM with repeats. The order 1, 0, 1, 2, 0,
// with a blank line between the first two blocks, must collapse to 1, 0, 2: first occurrences
// kept, in their order. A single DER certificate is read too, and text with no certificate gives
// an empty list.
TEST_F(CaCertificateLoaderTest, BundleDataKeepsFirstOccurrences)
{
    const QList<QSslCertificate> bundle =
            CaCertificateLoader::createCaCertificatesFromApplicationBundle();
    ASSERT_GE(bundle.size(), 3);
    EXPECT_EQ(debugLinesEndingWith("created from bundle in app resources."), 1);

    const QByteArray pem = bundle[1].toPem() + "\n" + bundle[0].toPem() + bundle[1].toPem()
            + bundle[2].toPem() + bundle[0].toPem();
    EXPECT_EQ(CaCertificateLoader::createCaCertificatesFromBundleData(pem),
              QList<QSslCertificate>({bundle[1], bundle[0], bundle[2]}));
    EXPECT_EQ(CaCertificateLoader::createCaCertificatesFromBundleData(bundle[2].toDer()),
              QList<QSslCertificate>({bundle[2]}));
    EXPECT_TRUE(CaCertificateLoader::createCaCertificatesFromBundleData("nothing").isEmpty());
}

TEST_F(CaCertificateLoaderTest, BundleFileProblemsAreLoggedAndGiveNothing)
{
    const QString empty = writeFile("empty.crt", "no certificates here");
    const QString missing = QDir(tempPath()).filePath("missing.crt");
    const QString directory = tempPath();
    struct Case
    {
        QString path;
        QtMsgType type;
        QString message;
    };
    const QList<Case> cases = {
            {empty, QtCriticalMsg, "No ca-certificates created from bundle file: \"" + empty + "\""},
            {missing, QtWarningMsg, "Cannot read file: \"" + missing + "\""},
            {directory, QtWarningMsg, "Cannot read file: \"" + directory + "\""},
    };
    // The log is cleared on each round, so a count of exactly one refers to this case alone. A
    // file with no certificates is logged as critical, while a missing path and a directory are
    // both logged as unreadable warnings.
    for (const Case &c : cases) {
        logs().clear();
        EXPECT_TRUE(CaCertificateLoader::createCaCertificatesFromBundleFile(c.path).isEmpty());
        EXPECT_EQ(logs().countStartingWith(c.type, c.message), 1) << c.path.toStdString();
    }
}

TEST_F(CaCertificateLoaderTest, BundleFileIsReadWithCount)
{
    const QSslCertificate own = test_support::testServerCertificate().certificate();
    const QString path = writeFile("own.crt", own.toPem());
    EXPECT_EQ(CaCertificateLoader::createCaCertificatesFromBundleFile(path),
              QList<QSslCertificate>({own}));
    EXPECT_EQ(debugLinesEndingWith("1 ca-certificates created from bundle bundle file: \"" + path
                                   + "\""),
              1);
}

// Runs only where the Debian-style bundle exists. There, it must be the loader's only system path
// and must yield more than 50 certificates.
TEST_F(CaCertificateLoaderTest, DebianSystemBundleIsUsed)
{
    if (!QFile::exists("/etc/ssl/certs/ca-certificates.crt"))
        GTEST_SKIP() << "no system bundle on this machine";
    EXPECT_EQ(CaCertificateLoader::systemBundleFilePaths(),
              QStringList({"/etc/ssl/certs/ca-certificates.crt"}));
    EXPECT_GT(CaCertificateLoader::createCaCertificatesFromSystemBundleFiles().size(), 50);
}

// The default is seeded with two certificates, and the second is also the app bundle's last one.
// With an app bundle of N and a system bundle of S, 2+N+S certificates are offered. The installed
// count must equal the distinct ones, and the duplicate line must report the difference. The
// seeded pair stays first, followed by the app bundle minus its last entry, which is already
// present.
TEST_F(CaCertificateLoaderTest, InstallsMergedListWithoutDuplicates)
{
    const QList<QSslCertificate> appBundle =
            CaCertificateLoader::createCaCertificatesFromApplicationBundle();
    const QList<QSslCertificate> system =
            CaCertificateLoader::createCaCertificatesFromSystemBundleFiles();
    const QSslCertificate own = test_support::testServerCertificate().certificate();
    const QSslCertificate sharedWithBundle = appBundle.last();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({own, sharedWithBundle});
    QSslConfiguration::setDefaultConfiguration(configuration);
    logs().clear();

    CaCertificateLoader::loadExtraCaCertificates();

    const QList<QSslCertificate> installed =
            QSslConfiguration::defaultConfiguration().caCertificates();
    const QList<QSslCertificate> offered = QList<QSslCertificate>{own, sharedWithBundle}
            + appBundle + system;
    const qsizetype uniqueCount = QSet<QSslCertificate>(offered.begin(), offered.end()).size();
    ASSERT_EQ(installed.size(), uniqueCount);
    EXPECT_EQ(installed.mid(0, 2), QList<QSslCertificate>({own, sharedWithBundle}));
    EXPECT_EQ(installed.mid(2, appBundle.size() - 1), appBundle.mid(0, appBundle.size() - 1));
    EXPECT_EQ(debugLinesEndingWith(QString::number(offered.size() - uniqueCount)
                                   + " duplicated ca-certificates ignored."),
              1);
    EXPECT_TRUE(logs().lines().last().text.endsWith(
            QString::number(uniqueCount)
            + " ca-certificates are currently in the default SSL configuration."));
    EXPECT_EQ(criticalCount(), 0);
}

} // namespace
