/*
 * Checks two functions of CommandLineArgs. The first is parse, which yields either the parsed
 * arguments or a CommandLineExit holding an exit code, the channel for its text, and the text. The
 * second is passwordValues, which locates password values among the raw arguments. A parameterised
 * table covers each way parsing ends the process: help goes to standard output, option-parser
 * errors to standard error, and failed value checks to the critical log. The other tests check the
 * defaults of a minimal command line, that every option reaches its field, what the help text
 * shows and hides, and where password values are found.
 */
#include "CommandLineArgs.h"

#include "test_support/QtPrinters.h"

#include <QCommandLineOption>

#include <gtest/gtest.h>

namespace {

using Output = CommandLineExit::Output;

// The list is taken by value so the program path can be prepended as argv[0]; parse sees it as the
// program name, and the help example checked below quotes it.
std::variant<CommandLineArgs, CommandLineExit> parse(QStringList arguments)
{
    arguments.prepend(QStringLiteral("/opt/halvex/halvex_server"));
    return CommandLineArgs::parse(arguments);
}

// One command line that must end the process instead of yielding arguments.
struct ExitCase
{
    const char *name;
    QStringList arguments;
    // 0 only for an explicit --help; help shown because nothing usable was given, and every error,
    // exit with 1.
    int exitCode;
    // Standard output is for help and standard error for errors from the option parser itself. The
    // critical log is for values the parser accepted but the later checks refused.
    Output output;
    // The whole message of a failed check; for help and parser errors only a part.
    QString text;
};

const QString Listen = QStringLiteral("--listen");
const QString Local = QStringLiteral("127.0.0.1:7777");

// Range cases sit one step past a bound that EveryOptionIsRead accepts: share 101 against 100,
// refill 86401 against 86400 seconds, account failures 3600001 against 3600000, and login timeout
// 3601 against 3600. 2147483648 is one past the largest 32-bit signed value. Zero is refused for
// the unauthenticated and memory-budget limits, even though an unset value defaults to 0. Without
// --cloud, the control-server options fail in the option parser like an unknown option, and
// --CLOUD is not taken as the flag.
const ExitCase ExitCases[] = {
        {"NothingShowsHelp", {}, 1, Output::StandardOutput, "Example (in minimal configuration)"},
        {"OnlyCloudShowsHelp", {"--cloud"}, 1, Output::StandardOutput, "--listen <HOST:PORT>"},
        {"HelpOption", {"--help"}, 0, Output::StandardOutput, "--create-admin"},
        {"MissingValue", {"--listen"}, 1, Output::StandardError, "listen"},
        {"UnknownOption", {Listen, Local, "--port", "1"}, 1, Output::StandardError, "port"},
        {"CloudFlagIsCaseSensitive", {"--CLOUD", Listen, Local}, 1, Output::StandardError, "CLOUD"},
        {"ControlServerNeedsCloud", {Listen, Local, "--control-server", Local}, 1,
         Output::StandardError, "control-server"},
        {"ControlServerCertificateNeedsCloud",
         {Listen, Local, "--control-server-certificate", "host.pem"}, 1, Output::StandardError,
         "control-server-certificate"},
        {"EmptyListen", {Listen, ""}, 1, Output::CriticalLog, "The '--listen' option is required."},
        {"ListenWithoutPort", {Listen, "localhost"}, 1, Output::CriticalLog,
         "Invalid '--listen' option. HOST:PORT format is expected."},
        {"EmptyStorageDir", {Listen, Local, "--storage-dir", ""}, 1, Output::CriticalLog,
         "The '--storage-dir' option is required."},
        {"BothAccountCommands",
         {Listen, Local, "--create-admin", "--change-password", "--username", "a", "--password", "b"},
         1, Output::CriticalLog,
         "The options '--create-admin' and '--change-password' can't be used simultaneously."},
        {"CreateAdminWithoutUserName", {Listen, Local, "--create-admin", "--password", "b"}, 1,
         Output::CriticalLog,
         "The '--username' option is required to create new user with admin rights."},
        {"CreateAdminWithoutPassword", {Listen, Local, "--create-admin", "--username", "a"}, 1,
         Output::CriticalLog,
         "The '--password' option is required to create new user with admin rights."},
        {"ChangePasswordWithoutUserName", {Listen, Local, "--change-password", "--password", "b"}, 1,
         Output::CriticalLog, "The '--username' option is required to change user password."},
        {"ChangePasswordWithoutPassword", {Listen, Local, "--change-password", "--username", "a"},
         1, Output::CriticalLog, "The '--password' option is required to update user password."},
        {"CloudWithoutControlServer", {"--cloud", Listen, Local}, 1, Output::CriticalLog,
         "The '--control-server' option is required."},
        {"BadControlServer", {"--cloud", Listen, Local, "--control-server", "host"}, 1,
         Output::CriticalLog, "Invalid '--control-server' option. HOST:PORT format is expected."},
        {"LettersAsIdleTimeout",
         {"--cloud", Listen, Local, "--control-server", Local, "--idle-timeout-in-sec", "ten"}, 1,
         Output::CriticalLog, "The '--idle-timeout-in-sec' option is invalid."},
        {"NegativeIdleTimeout",
         {"--cloud", Listen, Local, "--control-server", Local, "--idle-timeout-in-sec", "-5"}, 1,
         Output::CriticalLog, "The '--idle-timeout-in-sec' option is invalid."},
        {"LettersAsWebApiTimeout", {Listen, Local, "--web-api-session-timeout", "abc"}, 1,
         Output::CriticalLog, "The '--web-api-session-timeout' option is invalid."},
        {"WebApiTimeoutBeyond32Bits", {Listen, Local, "--web-api-session-timeout", "2147483648"}, 1,
         Output::CriticalLog, "The '--web-api-session-timeout' option is invalid."},
        {"FractionAsMobileTimeout", {Listen, Local, "--mobile-session-timeout", "1.5"}, 1,
         Output::CriticalLog, "The '--mobile-session-timeout' option is invalid."},
        {"ZeroSourceShare", {Listen, Local, "--verification-code-source-share", "0"}, 1,
         Output::CriticalLog, "The '--verification-code-source-share' option is invalid."},
        {"SourceShareOverAHundred", {Listen, Local, "--verification-code-source-share", "101"}, 1,
         Output::CriticalLog, "The '--verification-code-source-share' option is invalid."},
        {"ZeroSourceRate", {Listen, Local, "--verification-code-source-rate", "0"}, 1,
         Output::CriticalLog, "The '--verification-code-source-rate' option is invalid."},
        {"LettersAsSourceRate", {Listen, Local, "--verification-code-source-rate", "many"}, 1,
         Output::CriticalLog, "The '--verification-code-source-rate' option is invalid."},
        {"ZeroLoginFailureBurst", {Listen, Local, "--login-failure-burst", "0"}, 1,
         Output::CriticalLog, "The '--login-failure-burst' option is invalid."},
        {"LettersAsLoginFailureBurst", {Listen, Local, "--login-failure-burst", "five"}, 1,
         Output::CriticalLog, "The '--login-failure-burst' option is invalid."},
        {"ZeroLoginFailureRefill", {Listen, Local, "--login-failure-refill-seconds", "0"}, 1,
         Output::CriticalLog, "The '--login-failure-refill-seconds' option is invalid."},
        {"LoginFailureRefillOverADay", {Listen, Local, "--login-failure-refill-seconds", "86401"},
         1, Output::CriticalLog, "The '--login-failure-refill-seconds' option is invalid."},
        {"ZeroAccountFailures", {Listen, Local, "--login-account-failures-per-hour", "0"}, 1,
         Output::CriticalLog, "The '--login-account-failures-per-hour' option is invalid."},
        {"AccountFailuresOverOneAMillisecond",
         {Listen, Local, "--login-account-failures-per-hour", "3600001"}, 1, Output::CriticalLog,
         "The '--login-account-failures-per-hour' option is invalid."},
        {"ZeroUnauthenticatedPerSource", {Listen, Local, "--unauthenticated-per-source", "0"}, 1,
         Output::CriticalLog, "The '--unauthenticated-per-source' option is invalid."},
        {"LettersAsUnauthenticatedTotal", {Listen, Local, "--unauthenticated-total", "all"},
         1, Output::CriticalLog, "The '--unauthenticated-total' option is invalid."},
        {"NegativeUnauthenticatedTotal", {Listen, Local, "--unauthenticated-total", "-1"}, 1,
         Output::CriticalLog, "The '--unauthenticated-total' option is invalid."},
        {"ZeroWebMemoryBudget", {Listen, Local, "--web-memory-budget-mib", "0"}, 1,
         Output::CriticalLog, "The '--web-memory-budget-mib' option is invalid."},
        {"NegativeWebMemoryBudget", {Listen, Local, "--web-memory-budget-mib", "-1"}, 1,
         Output::CriticalLog, "The '--web-memory-budget-mib' option is invalid."},
        {"ZeroLoginTimeout", {Listen, Local, "--login-timeout-seconds", "0"}, 1,
         Output::CriticalLog, "The '--login-timeout-seconds' option is invalid."},
        {"LoginTimeoutOverAnHour", {Listen, Local, "--login-timeout-seconds", "3601"}, 1,
         Output::CriticalLog, "The '--login-timeout-seconds' option is invalid."},
};

// Empty fixture that TEST_P needs so that each case receives an ExitCase through GetParam().
class CommandLineExitTest : public ::testing::TestWithParam<ExitCase>
{
};

TEST_P(CommandLineExitTest, EndsTheProcessWithItsCodeAndText)
{
    const ExitCase &testCase = GetParam();
    const auto outcome = parse(testCase.arguments);
    const auto *exit = std::get_if<CommandLineExit>(&outcome);
    // A null pointer here means parse returned arguments instead of ending the process; the
    // assertion stops the case before the dereferences below.
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->exitCode(), testCase.exitCode);
    EXPECT_EQ(exit->output(), testCase.output);
    if (testCase.output == Output::CriticalLog)
        EXPECT_EQ(exit->text(), testCase.text);
    else
        EXPECT_TRUE(exit->text().contains(testCase.text)) << qPrintable(exit->text());
}

// Each case's name becomes its test name, so names must stay unique and made only of letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineExitTest, ::testing::ValuesIn(ExitCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CommandLineArgsTest, MinimalCommandLineGetsTheDefaults)
{
    // One dash works as two.
    const auto outcome = parse({"-listen", Local});
    const auto *args = std::get_if<CommandLineArgs>(&outcome);
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->m_listen, HostPort("127.0.0.1", 7777));
    // Storage defaults to ./storage, the same value the help text shows.
    EXPECT_EQ(args->m_storageDir, "./storage");
    EXPECT_FALSE(args->m_isCloudModeEnabled);
    EXPECT_FALSE(args->m_isCreateAdmin);
    EXPECT_FALSE(args->m_isChangePassword);
    EXPECT_TRUE(args->m_controlServer.isNull());
    EXPECT_EQ(args->m_idleTimeoutInSec, 0);
    EXPECT_EQ(args->m_webApiSessionTimeout, 1800);
    EXPECT_EQ(args->m_mobileSessionTimeout, 604800);
    EXPECT_TRUE(args->m_logDir.isEmpty());
    EXPECT_EQ(args->m_webMemoryBudgetMib, 0);
    EXPECT_TRUE(args->m_pushServiceSettings.configuredServiceNames().isEmpty());
    EXPECT_EQ(args->m_verificationCodeSourceLimits.maxSharePercent, 1);
    EXPECT_EQ(args->m_verificationCodeSourceLimits.maxCodesPerMinute, 3);
    EXPECT_EQ(args->m_loginThrottleLimits.burstTries, 5);
    // The refill interval is held in milliseconds: the default 60000 is one minute, and the
    // option's seconds are multiplied by 1000, so 86400 becomes 86400000.
    EXPECT_EQ(args->m_loginThrottleLimits.refillIntervalMillis, 60000);
    EXPECT_EQ(args->m_loginThrottleLimits.accountFailuresPerHour, 100);
    EXPECT_EQ(args->m_loginTimeoutSeconds, 30);
    // From the open-files limit once the server starts.
    EXPECT_EQ(args->m_portAdmissionLimits.maxPerSource, 0);
    EXPECT_EQ(args->m_portAdmissionLimits.maxTotal, 0);
}

TEST(CommandLineArgsTest, EveryOptionIsRead)
{
    // Both --listen and --cloud appear twice, and every range option sits exactly on the largest
    // value it accepts, one step below the refused values in ExitCases. An idle timeout of 0
    // passes, though a negative one is refused.
    const auto outcome = parse({"--cloud", Listen, "0.0.0.0:1", Listen, "10.0.0.1:443", "--cloud",
                                "--storage-dir", "data", "--control-server", "control:9000",
                                "--idle-timeout-in-sec", "0", "--control-server-certificate",
                                "host.pem", "--web-api-session-timeout", "-5",
                                "--mobile-session-timeout", "", "--change-password", "--username",
                                "bob", "--password", "secret", "--test-data-filler-config",
                                "fill.json", "--web-root-dir", "www", "--web-memory-budget-mib",
                                "64", "--log-dir", "logs", "--verification-code-source-share",
                                "100", "--verification-code-source-rate", "40",
                                "--login-failure-burst", "20", "--login-failure-refill-seconds",
                                "86400", "--login-account-failures-per-hour", "3600000",
                                "--login-timeout-seconds", "3600",
                                "--unauthenticated-per-source", "500", "--unauthenticated-total",
                                "9000"});
    const auto *args = std::get_if<CommandLineArgs>(&outcome);
    ASSERT_NE(args, nullptr);
    EXPECT_TRUE(args->m_isCloudModeEnabled);
    // The last of repeated values counts.
    EXPECT_EQ(args->m_listen, HostPort("10.0.0.1", 443));
    EXPECT_EQ(args->m_storageDir, "data");
    EXPECT_EQ(args->m_controlServer, HostPort("control", 9000));
    EXPECT_EQ(args->m_idleTimeoutInSec, 0);
    EXPECT_EQ(args->m_controlServerCertificate, "host.pem");
    EXPECT_EQ(args->m_webApiSessionTimeout, -5);
    // Empty means absent.
    EXPECT_EQ(args->m_mobileSessionTimeout, 604800);
    EXPECT_FALSE(args->m_isCreateAdmin);
    EXPECT_TRUE(args->m_isChangePassword);
    // With --change-password, the user name and password are kept exactly as given.
    EXPECT_EQ(args->m_userName, "bob");
    EXPECT_EQ(args->m_password, "secret");
    EXPECT_EQ(args->m_testDataFillerConfig, "fill.json");
    EXPECT_EQ(args->m_webRootDir, "www");
    EXPECT_EQ(args->m_webMemoryBudgetMib, 64);
    EXPECT_EQ(args->m_logDir, "logs");
    EXPECT_EQ(args->m_verificationCodeSourceLimits.maxSharePercent, 100);
    EXPECT_EQ(args->m_verificationCodeSourceLimits.maxCodesPerMinute, 40);
    EXPECT_EQ(args->m_loginThrottleLimits.burstTries, 20);
    EXPECT_EQ(args->m_loginThrottleLimits.refillIntervalMillis, 86400000);
    EXPECT_EQ(args->m_loginThrottleLimits.accountFailuresPerHour, 3600000);
    EXPECT_EQ(args->m_loginTimeoutSeconds, 3600);
    EXPECT_EQ(args->m_portAdmissionLimits.maxPerSource, 500);
    EXPECT_EQ(args->m_portAdmissionLimits.maxTotal, 9000);
}

TEST(CommandLineArgsTest, HelpShowsWorkedExamplesButNotTheTestDataOption)
{
    const auto outcome = parse({"--help"});
    // std::get would throw if --help yielded arguments; the HelpOption case already requires that
    // it ends the process.
    const QString help = std::get<CommandLineExit>(outcome).text();
    // Lines in the help text are separated by a carriage return and line feed, and the example
    // command starts with the program path that the parse helper prepends.
    EXPECT_TRUE(help.contains(
            "\r\n\r\nExample (create a new user with administrator rights):\r\n"
            "  /opt/halvex/halvex_server --listen 127.0.0.1:7777 --create-admin --username admin"
            " --password plinth"))
            << qPrintable(help);
    EXPECT_TRUE(help.contains("--storage-dir ./storage"));
    // Help asked for without --cloud lists neither the test-data option nor the control-server
    // options; the last check shows that the test-data option is still accepted.
    EXPECT_FALSE(help.contains("test-data-filler-config"));
    EXPECT_FALSE(help.contains("control-server"));
    EXPECT_TRUE(help.contains("--push-config <FILE>"));
    EXPECT_TRUE(help.contains("--verification-code-source-share <PERCENT>"));
    EXPECT_TRUE(help.contains("--verification-code-source-rate <CODES>"));
    EXPECT_TRUE(help.contains("--login-failure-burst <TRIES>"));
    EXPECT_TRUE(help.contains("--login-timeout-seconds <SECONDS>"));
    EXPECT_TRUE(help.contains("--login-failure-refill-seconds <SECONDS>"));
    EXPECT_TRUE(help.contains("--login-account-failures-per-hour <FAILURES>"));
    EXPECT_TRUE(help.contains("--unauthenticated-per-source <CONNECTIONS>"));
    EXPECT_TRUE(help.contains("--unauthenticated-total <CONNECTIONS>"));
    // Hidden, yet accepted.
    EXPECT_TRUE(std::holds_alternative<CommandLineArgs>(
            parse({Listen, Local, "--test-data-filler-config", "x.json"})));
}

} // namespace

namespace {

// The password is found where the parser takes it from, and nowhere else,
// so that exactly its characters are hidden from the process list.
TEST(CommandLineArgsTest, PasswordValuesAreWhereTheParserReadsThem)
{
    using Part = CommandLineArgs::ArgumentPart;
    // Each part is an argument index and the character offset where the value starts:
    // --password=pw gives offset 11, the length of "--password=", and -password=pw gives 10. A
    // value that belongs to another option, one after --, or a missing value gives no part.
    // --cloud is removed before parsing, so pw after it is still read as the password at index 3.
    // After a flag, -x counts as the password value.
    const struct
    {
        const char *name;
        QStringList arguments;
        QList<Part> expected;
    } cases[] = {
            {"after its option", {"--listen", "h:1", "--password", "pw"}, {{4, 0}}},
            {"after '=', two dashes", {"--password=pw"}, {{1, 11}}},
            {"after '=', one dash", {"-password=pw"}, {{1, 10}}},
            {"one dash, next argument", {"-password", "pw"}, {{2, 0}}},
            {"given twice", {"--password", "a", "--password=b"}, {{2, 0}, {3, 11}}},
            {"past a cloud flag, taken out before", {"--password", "--cloud", "pw"}, {{3, 0}}},
            {"the value of another option", {"--username", "--password", "pw"}, {}},
            {"after the end of the options", {"--", "--password", "pw"}, {}},
            {"a flag before it", {"--create-admin", "--password", "-x"}, {{3, 0}}},
            {"no value left", {"--password"}, {}},
            {"no password", {"--listen", "h:1", "--username", "admin"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The program path goes in front as in parse, so the expected indexes count it as argument
        // 0.
        const QList<Part> found = CommandLineArgs::passwordValues(
                QStringList {QStringLiteral("/opt/halvex/halvex_server")} + c.arguments);
        EXPECT_EQ(found, c.expected);
    }
}

} // namespace
