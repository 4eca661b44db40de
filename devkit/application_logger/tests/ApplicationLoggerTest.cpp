/*
 * Drives the logger singleton through Qt's ordinary logging macros and checks what lands in the
 * recent-line buffer, in log files, in crash reports and on the logEvent signal. The fixture
 * points file output at a temporary folder and notes the buffer length at the start, so each test
 * reads only its own lines. A manual clock fixes the times that names and timestamps are built
 * from, and QStandardPaths test mode keeps reports out of the user's folders.
 */
#include "ApplicationLogger.h"

#include "prime/ManualClock.h"

#include "test_support/QtPrinters.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Logs from a method with a known short name.
struct LoggerProbe
{
    // Both helpers produce lines with a known short function name, which the filters and the
    // format checks match against.
    static void warn(const QString &text) { qWarning() << text; }
    static void debug(const char *text) { qDebug() << text; }
};

namespace {

// Only the exact category "crash" triggers reports; "crashes" shows that a name starting with it
// is not enough.
Q_LOGGING_CATEGORY(crashCategory, "crash")
Q_LOGGING_CATEGORY(crashesCategory, "crashes")

class ApplicationLoggerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override
    {
        // Reports from earlier tests would otherwise be counted by the crash test.
        logger()->deleteCrashReports();
        apply(ApplicationLoggerSettings(false, true, LogLevel::Debug, 0, 10, false, {},
                                        m_logsDir.path()));
        // Measured after apply, so the settings announcements are not part of newText.
        m_recentBefore = logger()->recentLogText(-1).size();
    }

    void TearDown() override
    {
        // File output off and no logs folder, so later writes stop going to the temporary folder
        // before it is removed.
        apply(ApplicationLoggerSettings(false, false, LogLevel::Debug, 0, 10, false, {}, {}));
    }

    static ApplicationLogger *logger() { return ApplicationLogger::instance(); }
    void apply(const ApplicationLoggerSettings &settings) { logger()->setSettings(settings); }

    // What was buffered since the test started.
    QString newText() const { return logger()->recentLogText(-1).mid(m_recentBefore); }

    // Created with the fixture, so each test starts at the same instant; the crash test's expected
    // names and timestamp follow from it.
    ManualClock m_clock {1'781'000'000'000};
    QTemporaryDir m_logsDir;
    qsizetype m_recentBefore = 0;
};

TEST_F(ApplicationLoggerTest, LineShowsLevelFunctionLineAndUnescapedMessage)
{
    LoggerProbe::warn(QStringLiteral("a\nb\t\"q\""));
    LoggerProbe::debug("[pre]word[/pre]");
    // The newline inside the quoted text is unescaped into CRLF, so the warning takes two lines;
    // the debug line and the empty piece after the last CRLF make four.
    const QStringList lines = newText().split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    const QRegularExpression format(
        QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d{3} WARNING LoggerProbe::warn:\\d+ - \"a$"));
    EXPECT_TRUE(format.match(lines[0]).hasMatch()) << lines[0].toStdString();
    // The tab and inner quotes come back plain; the final quote is the one qWarning wraps a
    // QString in.
    EXPECT_EQ(lines[1], QStringLiteral("b\t\"q\"\""));
    // The [pre] markers of the debug text are expected to be gone from the line.
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" - word"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral(" DEBUG LoggerProbe::debug:")));
}

TEST(LogEventTest, ShortFunctionNamesAndUnescaping)
{
    // Return types, outer namespaces, parameters, qualifiers and lambda suffixes are cut; an empty
    // signature stays empty.
    const std::pair<const char *, const char *> names[] = {
        {"void Foo::bar(int)", "Foo::bar"},
        {"static QString ns::Foo::bar(const QString&) const", "Foo::bar"},
        {"QMap<int, QString> ns::Foo::map()", "Foo::map"},
        {"Foo::bar()::<lambda()>", "Foo::bar"},
        {"int main(int, char**)", "main"},
        {"void __cdecl execution_monitor_impl::ExecutionMonitorImpl::onUnhandledException(const "
         "class QString &,void *)",
         "ExecutionMonitorImpl::onUnhandledException"},
        {"", ""},
    };
    for (const auto &[signature, expected] : names) {
        LogEvent event;
        event.function = QString::fromLatin1(signature);
        EXPECT_EQ(event.shortFunctionName(), QString::fromLatin1(expected)) << signature;
    }
    // Escaped CR, LF and CRLF all become CRLF; escaped tabs and quotes become plain characters.
    EXPECT_EQ(LogEvent::unescaped(QStringLiteral("a\\r\\nb\\rc\\nd\\te\\\"f\\\\n")),
              QStringLiteral("a\r\nb\r\nc\r\nd\te\"f\\\r\n"));
}

TEST_F(ApplicationLoggerTest, LevelAndFunctionFiltersDropLinesEverywhere)
{
    struct Case
    {
        LogLevel maxLevel;
        bool filterEnabled;
        QString filter;
        bool warningPasses;
        bool debugPasses;
    };
    const QList<Case> cases = {
        {LogLevel::Warning, false, {}, true, false},
        {LogLevel::Debug, true, "LoggerProbe::*", true, true},
        {LogLevel::Debug, true, "LoggerProbe::w*", true, false},
        {LogLevel::Debug, true, "*::debug", false, true},
        {LogLevel::Debug, true, "Probe", false, false},
        {LogLevel::Debug, true, "# LoggerProbe::*\n\n", false, false},
        {LogLevel::Debug, true, "Other::*\r\n  LoggerProbe::debug  ", false, true},
    };
    // Patterns are anchored at the start only: "*::debug" keeps only the debug line, and a filter
    // holding just a comment keeps nothing.
    for (const Case &c : cases) {
        apply(ApplicationLoggerSettings(false, true, c.maxLevel, 0, 10, c.filterEnabled, c.filter,
                                        m_logsDir.path()));
        // Measured per case, since each apply also logs its announcements.
        const qsizetype before = logger()->recentLogText(-1).size();
        int signalled = 0;
        const auto connection = QObject::connect(logger(), &ApplicationLogger::logEvent,
                                                 [&](const LogEvent &) { ++signalled; });
        LoggerProbe::warn(QStringLiteral("w"));
        LoggerProbe::debug("d");
        QObject::disconnect(connection);
        const QString text = logger()->recentLogText(-1).mid(before);
        EXPECT_EQ(text.contains(QStringLiteral("LoggerProbe::warn")), c.warningPasses)
            << c.filter.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("LoggerProbe::debug")), c.debugPasses)
            << c.filter.toStdString();
        // Each line that reaches the buffer also emits logEvent exactly once.
        EXPECT_EQ(signalled, int(c.warningPasses) + int(c.debugPasses));
    }
}

TEST_F(ApplicationLoggerTest, FilesRotateAtTheSizeLimitAndKeepTheirCount)
{
    QDir dir(m_logsDir.path());
    // A foreign log, and a report name that the log pattern rejects, must both survive rotation.
    for (const char *foreign : {"other-program.log", "crash-01-01-2026-00-00-00.log"}) {
        QFile file(dir.filePath(foreign));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    apply(
        ApplicationLoggerSettings(false, true, LogLevel::Debug, 1, 2, false, {}, m_logsDir.path()));
    const QString chunk(600'000, QLatin1Char('x'));
    for (int i = 0; i < 6; ++i) {
        // One second per line gives each new file a distinct name.
        m_clock.advance(1000);
        LoggerProbe::warn(chunk); // two of these pass the 1 MiB limit
    }
    const QFileInfoList files = logger()->logFiles();
    // Six 600000-byte lines make three files of two lines each, and opening the third deletes the
    // oldest.
    ASSERT_EQ(files.size(), 2);
    for (const QFileInfo &file : files) {
        EXPECT_GT(file.size(), 1'048'576);
        EXPECT_LT(file.size(), 1'300'000);
    }
    EXPECT_TRUE(dir.exists("other-program.log"));
    EXPECT_TRUE(dir.exists("crash-01-01-2026-00-00-00.log"));
}

TEST_F(ApplicationLoggerTest, RecentBufferStaysWithinItsBound)
{
    const QString chunk(300'000, QLatin1Char('y'));
    for (int i = 0; i < 5; ++i)
        LoggerProbe::warn(chunk);
    const QString text = logger()->recentLogText(-1);
    EXPECT_LE(text.toUtf8().size(), 1'048'576);
    // Each line is about 300000 bytes, so three fit under 1048576 and the two oldest of five are
    // dropped.
    EXPECT_EQ(text.count(QStringLiteral("LoggerProbe::warn")), 3);
    EXPECT_EQ(logger()->recentLogText(10).size(), 10);

    LoggerProbe::warn(QString(1'100'000, QLatin1Char('z')));
    EXPECT_TRUE(logger()->recentLogText(-1).isEmpty()) << "an oversized line empties the buffer";
}

TEST_F(ApplicationLoggerTest, CriticalCrashMessagesBecomeReportFiles)
{
    // Level Fatal drops ordinary lines, but reports are written before the level check.
    apply(ApplicationLoggerSettings(false, true, LogLevel::Fatal, 0, 10, false, {},
                                    m_logsDir.path()));
    qCWarning(crashCategory) << "not a crash";
    qCCritical(crashesCategory) << "not a crash either";
    EXPECT_TRUE(logger()->crashReportFiles().isEmpty());

    qCCritical(crashCategory).noquote() << "Thread: Main Thread\n\nCall stack:";
    const QFileInfoList reports = logger()->crashReportFiles();
    ASSERT_EQ(reports.size(), 1);
    // The clock has not moved, so a name built now equals the report's name.
    EXPECT_EQ(reports[0].fileName(), logger()->newCrashReportFileName());
    EXPECT_EQ(reports[0].fileName(), QStringLiteral("crash-09-06-2026-10-13-20.log"));
    QFile file(reports[0].filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(content.startsWith(
        QStringLiteral("Please, send this crash report to application manufacturer.\r\n\r\n"
                       "Timestamp: Tue Jun 9 10:13:20 2026 GMT\r\n")))
        << content.toStdString();
    // The report text follows the header's blank line unchanged; noquote keeps qDebug from quoting
    // it.
    EXPECT_TRUE(content.endsWith(QStringLiteral("\r\n\r\nThread: Main Thread\n\nCall stack:")));

    QFile foreign(logger()->crashReportsDir().filePath(QStringLiteral("other-program.log")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.close();
    EXPECT_EQ(logger()->crashReportFiles().size(), 1);
    logger()->deleteCrashReports();
    EXPECT_TRUE(logger()->crashReportFiles().isEmpty());
    EXPECT_TRUE(foreign.exists()) << "only our own reports are deleted";
    foreign.remove();
}

TEST_F(ApplicationLoggerTest, SettingsClampAndAnnounceOnlyChanges)
{
    // Size 10 is raised to 1 MiB and count 0 to 1; 5 GiB is lowered to 1 GiB and 5000 to 1024.
    const ApplicationLoggerSettings small(true, true, LogLevel::Debug, 10, 0, false, {}, {});
    EXPECT_EQ(small.maxFileSizeInBytes, 1'048'576);
    EXPECT_EQ(small.maxFileCount, 1);
    const ApplicationLoggerSettings big(true, true, LogLevel::Debug, 5LL << 30, 5000, false, {},
                                        {});
    EXPECT_EQ(big.maxFileSizeInBytes, 1'073'741'824);
    EXPECT_EQ(big.maxFileCount, 1024);
    EXPECT_TRUE(ApplicationLoggerSettings::null().isNull);
    EXPECT_EQ(ApplicationLoggerSettings(),
              ApplicationLoggerSettings(true, true, LogLevel::Debug, 0, 10, false, {}, {}));

    const ApplicationLoggerSettings changed(false, true, LogLevel::Info, 0, 10, false, {},
                                            m_logsDir.path());
    apply(changed);
    // The second call is equal and returns early, so each announcement appears once.
    apply(changed);
    const QString text = newText();
    // The double space is qInfo's separator added after the text's own trailing space.
    EXPECT_EQ(text.count(QStringLiteral("Logs write to a log files are:  ENABLED")), 1);
    EXPECT_EQ(text.count(QStringLiteral("Current Logs directory:")), 1);
    EXPECT_EQ(text.count(QStringLiteral("Current Crash Reports directory:")), 1);
    EXPECT_EQ(logger()->logsDir().absolutePath(), QDir(m_logsDir.path()).absolutePath());
}

} // namespace
