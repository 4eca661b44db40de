/*
 * Turns the server's argument list into a CommandLineArgs value or a CommandLineExit that carries
 * an exit code, a message and where to send it. parse drops every exact --cloud argument, builds
 * an Options set for that mode and registers it with a QCommandLineParser. It then handles help
 * and version, and checks each option in a fixed order; the first failure returns at once.
 * fromApplicationOrExit performs any exit. passwordValues works separately on the raw arguments,
 * using the same name and value rules to find where each password value sits.
 */
#include "CommandLineArgs.h"

#include "input_validators/PasswordInputValidator.h"
#include "input_validators/UserNameInputValidator.h"

#include "MemoryBudget.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <utility>

namespace {

// Matched only as a whole argument: parse removes every exact copy before the parser sees the
// list, and passwordValues skips the same copies, so a form such as --cloud=1 stays in the list
// and reaches the parser.
const QString CloudFlag = QStringLiteral("--cloud");
const QString HostPortValueName = QStringLiteral("HOST:PORT");
// Integer division truncates the millisecond ceiling to whole seconds, the unit of
// --login-failure-refill-seconds; readLoginThrottleLimits and the option's help text both use this
// bound.
constexpr int highestLoginFailureRefillSeconds
        = int(halvex_server_core::LoginThrottleLimits::highestRefillIntervalMillis / 1000);
// Whole-second ceiling for --login-timeout-seconds, checked in parse and shown in its help text.
constexpr int highestLoginTimeoutSeconds
        = int(tcp_connection::TcpConnectionLimits::highestLoginTimeoutMillis / 1000);

using Output = CommandLineExit::Output;

// The options in their declaration order, which is also the help order.
struct Options
{
    // Builds every option, then fills in the descriptions that embed runtime values;
    // isCloudModeEnabled only affects what addTo registers, not what all() returns.
    explicit Options(bool isCloudModeEnabled);
    // Every option in its order, those of cloud mode too.
    QList<const QCommandLineOption *> all() const;
    // An option that is left out is unknown to the parser, so passing it without --cloud makes
    // parse fail.
    void addTo(QCommandLineParser *parser) const;

    bool isCloudModeEnabled;
    QCommandLineOption listen{QStringLiteral("listen"),
                              QStringLiteral("Causes the Halvex Server to listen on the interface "
                                             "specified by HOST:PORT."),
                              HostPortValueName};
    // Because of the default value, parser.value returns an empty string only when the user passes
    // an empty value; applicationDescription also reads this default for one of its examples.
    QCommandLineOption storageDir{QStringLiteral("storage-dir"),
                                  QStringLiteral("The directory where Halvex Server will keep "
                                                 "database and attachments."),
                                  QStringLiteral("STORAGE_DIR"), QStringLiteral("./storage")};
    // A flag without a value name, so passwordValues does not treat the argument after it as a
    // value.
    QCommandLineOption createAdmin{QStringLiteral("create-admin"),
                                   QStringLiteral("Create a new user with administrator rights.")};
    QCommandLineOption changePassword{QStringLiteral("change-password"),
                                      QStringLiteral("Change the password of an existing user.")};
    // The descriptions of userName and password are set in the constructor, since they quote both
    // command names and the validators' requirement texts.
    QCommandLineOption userName{QStringLiteral("username"), QString(), QStringLiteral("USER_NAME")};
    QCommandLineOption password{QStringLiteral("password"), QString(),
                                QStringLiteral("USER_PASSWORD")};
    QCommandLineOption controlServer{QStringLiteral("control-server"),
                                     QStringLiteral("Causes the Halvex Server to connect to Control "
                                                    "Server on HOST:PORT when run in daemon mode."),
                                     HostPortValueName};
    // Read only in cloud mode; an absent value leaves the field's default in place.
    QCommandLineOption idleTimeout{QStringLiteral("idle-timeout-in-sec"),
                                   QStringLiteral("Causes the Halvex Server to quit if not "
                                                  "connections for specified seconds."),
                                   QStringLiteral("IDLE_TIMEOUT")};
    QCommandLineOption controlServerCertificate{
            QStringLiteral("control-server-certificate"),
            QStringLiteral("The certificate file (PEM or DER) of the Control Server, or of the "
                           "authority that issued it. Without it the system's trusted "
                           "authorities must vouch for the Control Server."),
            QStringLiteral("FILE")};
    QCommandLineOption webApiSessionTimeout{
            QStringLiteral("web-api-session-timeout"),
            QStringLiteral("Specifies the time, in seconds, between web-api client requests before "
                           "the server will invalidate the user session. Default value is 1800."),
            QStringLiteral("T")};
    QCommandLineOption mobileSessionTimeout{
            QStringLiteral("mobile-session-timeout"),
            QStringLiteral("Specifies the time, in seconds, between mobile client logins before the "
                           "server will invalidate the user session. Default value is 604800."),
            QStringLiteral("T")};
    QCommandLineOption testDataFillerConfig{
            QStringLiteral("test-data-filler-config"),
            QStringLiteral("Specifies the path to the configuration file for filling the database "
                           "with test data."),
            QStringLiteral("TEST_DATA_DIR")};
    QCommandLineOption webRootDir{QStringLiteral("web-root-dir"),
                                  QStringLiteral("Specifies the path to the directory containing "
                                                 "static web resources."),
                                  QStringLiteral("WEB_ROOT_DIR")};
    QCommandLineOption webMemoryBudget{QStringLiteral("web-memory-budget-mib"), QString(),
                                       QStringLiteral("MIB")};
    QCommandLineOption logDir{QStringLiteral("log-dir"),
                              QStringLiteral("The directory where Halvex Server will keep logs. "
                                             "Specifying this option enables log write to a file."),
                              QStringLiteral("LOGS_DIR")};
    QCommandLineOption pushConfig{
            QStringLiteral("push-config"),
            QStringLiteral("The JSON file naming the push-token service, the APNs and FCM "
                           "endpoints and their settings. Without it no push notification "
                           "leaves the server."),
            QStringLiteral("FILE")};
    QCommandLineOption verificationCodeSourceShare{QStringLiteral("verification-code-source-share"),
                                                   QString(), QStringLiteral("PERCENT")};
    QCommandLineOption verificationCodeSourceRate{QStringLiteral("verification-code-source-rate"),
                                                  QString(), QStringLiteral("CODES")};
    QCommandLineOption loginFailureBurst{QStringLiteral("login-failure-burst"), QString(),
                                         QStringLiteral("TRIES")};
    QCommandLineOption loginFailureRefillSeconds{QStringLiteral("login-failure-refill-seconds"),
                                                 QString(), QStringLiteral("SECONDS")};
    QCommandLineOption loginAccountFailuresPerHour{
            QStringLiteral("login-account-failures-per-hour"), QString(),
            QStringLiteral("FAILURES")};
    QCommandLineOption loginTimeoutSeconds{QStringLiteral("login-timeout-seconds"), QString(),
                                           QStringLiteral("SECONDS")};
    QCommandLineOption unauthenticatedPerSource{QStringLiteral("unauthenticated-per-source"),
                                                QString(), QStringLiteral("CONNECTIONS")};
    QCommandLineOption unauthenticatedTotal{QStringLiteral("unauthenticated-total"), QString(),
                                            QStringLiteral("CONNECTIONS")};
};

// Members are already initialized in declaration order when this body runs, so createAdmin and
// changePassword can be named in other options' descriptions.
Options::Options(bool isCloudModeEnabled)
    : isCloudModeEnabled(isCloudModeEnabled)
{
    const QString commands = CommandLineArgs::optionDisplayName(createAdmin) + QStringLiteral(" or ")
            + CommandLineArgs::optionDisplayName(changePassword);
    userName.setDescription(QStringLiteral("Specifies username for ") + commands
                            + QStringLiteral(" option. ")
                            + UserNameInputValidator(nullptr).requirementsText());
    password.setDescription(QStringLiteral("Specifies password for ") + commands
                            + QStringLiteral(" option ")
                            + PasswordInputValidator(true, nullptr).requirementsText());
    // Still registered and parsed; it is only left out of the help text.
    testDataFillerConfig.setFlags(QCommandLineOption::HiddenFromHelp);
    // The default is shown in whole MiB; integer division drops any remainder of
    // defaultLimitBytes.
    webMemoryBudget.setDescription(
        QStringLiteral("The memory, in MiB, that the server may hold for the peers of its port "
                       "together: the Web API's request bodies and unsent WebSocket frames, "
                       "the client protocol's frames under way and unread answers. When it "
                       "runs short, reading pauses on the connections that hold the most. "
                       "Default value is %1.")
            .arg(MemoryBudget::defaultLimitBytes / (1024 * 1024)));
    // A default-constructed limits object supplies both the upper bound and the default that are
    // shown, so the help text matches the values parse starts from.
    const halvex_server_core::VerificationCodeSourceLimits defaults;
    verificationCodeSourceShare.setDescription(
            QStringLiteral("The share, in per cent (1 to %1), of the pending e-mail verification "
                           "codes that one source (an IPv4 address or an IPv6 /64 network) may "
                           "hold. Default value is %2.")
                    .arg(defaults.highestSharePercent)
                    .arg(defaults.maxSharePercent));
    verificationCodeSourceRate.setDescription(
            QStringLiteral("The e-mail verification codes that one source may ask for within a "
                           "minute (at least 1). Default value is %1.")
                    .arg(defaults.maxCodesPerMinute));
    loginFailureBurst.setDescription(
            QStringLiteral("The wrong passwords that one source (an IPv4 address or an IPv6 /64 "
                           "network) may try in a row for one user name before its logins are "
                           "refused (at least 1). Default value is %1.")
                    .arg(halvex_server_core::LoginThrottleLimits::defaultBurstTries));
    // Both numbers are whole seconds obtained by truncating division of millisecond constants.
    loginFailureRefillSeconds.setDescription(
            QStringLiteral("The time, in seconds (1 to %1), after which one more wrong password "
                           "is allowed once the burst is spent. Default value is %2.")
                    .arg(highestLoginFailureRefillSeconds)
                    .arg(halvex_server_core::LoginThrottleLimits::defaultRefillIntervalMillis
                         / 1000));
    loginAccountFailuresPerHour.setDescription(
            QStringLiteral("The wrong passwords for one user name, from all sources together, "
                           "within an hour (1 to %1); past it, only sources that logged in as "
                           "that user within the last %2 days have their passwords checked. "
                           "Default value is %3.")
                    .arg(halvex_server_core::LoginThrottleLimits::highestAccountFailuresPerHour)
                    .arg(halvex_server_core::LoginThrottleLimits::defaultKnownSourceDays)
                    .arg(halvex_server_core::LoginThrottleLimits::defaultAccountFailuresPerHour));
    loginTimeoutSeconds.setDescription(
            QStringLiteral("The time, in seconds (1 to %1), that a client of the client protocol "
                           "has from its TLS handshake to its login before its connection is "
                           "closed; a self-registration under way stretches it to %2. Default "
                           "value is %3.")
                    .arg(highestLoginTimeoutSeconds)
                    .arg(tcp_connection::TcpConnectionLimits::selfRegistrationLoginTimeoutMillis
                         / 1000)
                    .arg(tcp_connection::TcpConnectionLimits::defaultLoginTimeoutMillis / 1000));
    using halvex_server_core::PortAdmissionLimits;
    unauthenticatedPerSource.setDescription(
            QStringLiteral("The connections that one source (an IPv4 address or an IPv6 /64 "
                           "network) may hold open before they log in or authenticate (at least "
                           "1); past it, its new connections are closed at once. Default: 1/%1 of "
                           "the open files limit, at most 1/%2 of the HTTP and of the WebSocket "
                           "connection cap.")
                    .arg(PortAdmissionLimits::openFilesPerSourceDivisor)
                    .arg(PortAdmissionLimits::faceCapPerSourceDivisor));
    unauthenticatedTotal.setDescription(
            QStringLiteral("The connections that have not logged in or authenticated yet that the "
                           "server keeps in all (at least 1); past it, the one that has waited "
                           "longest is closed for a new one. Default: 1/%1 of the open files limit.")
                    .arg(PortAdmissionLimits::openFilesTotalDivisor));
}

// The help order, and also the set passwordValues scans for value-taking names; an option missing
// from this list is neither registered nor known to passwordValues.
QList<const QCommandLineOption *> Options::all() const
{
    return {&listen, &storageDir, &createAdmin, &changePassword, &userName, &password,
            &controlServer, &idleTimeout, &controlServerCertificate, &webApiSessionTimeout,
            &mobileSessionTimeout, &testDataFillerConfig, &webRootDir, &webMemoryBudget, &logDir,
            &pushConfig, &verificationCodeSourceShare, &verificationCodeSourceRate,
            &loginFailureBurst, &loginFailureRefillSeconds, &loginAccountFailuresPerHour,
            &loginTimeoutSeconds, &unauthenticatedPerSource, &unauthenticatedTotal};
}

void Options::addTo(QCommandLineParser *parser) const
{
    for (const QCommandLineOption *option : all()) {
        // Only these three options depend on cloud mode; every other option is always registered.
        const bool isCloudOnly = option == &controlServer || option == &idleTimeout
                || option == &controlServerCertificate;
        if (isCloudModeEnabled || !isCloudOnly)
            parser->addOption(*option);
    }
}

// Builds the preface of the help text with four sample command lines; the storage example needs
// storageDir to have a default value for first().
QString applicationDescription(const QString &program, const Options &options)
{
    const QString listen = QStringLiteral("127.0.0.1:7777");
    const QString admin = QStringLiteral("admin");
    const QString password = QStringLiteral("plinth");
    return QStringLiteral("\r\nThe Halvex Server is the server-side part of Halvex Corporate Messenger")
            + CommandLineArgs::exampleText(program, QStringLiteral("in minimal configuration"),
                                           {{options.listen, listen}})
            + CommandLineArgs::exampleText(program, QStringLiteral("set server storage directory"),
                                           {{options.listen, listen},
                                            {options.storageDir,
                                             options.storageDir.defaultValues().first()}})
            + CommandLineArgs::exampleText(
                    program, QStringLiteral("create a new user with administrator rights"),
                    {{options.listen, listen},
                     {options.createAdmin, QString()},
                     {options.userName, admin},
                     {options.password, password}})
            + CommandLineArgs::exampleText(
                    program, QStringLiteral("change the password of an existing user"),
                    {{options.listen, listen},
                     {options.changePassword, QString()},
                     {options.userName, admin},
                     {options.password, password}});
}

// Every validation failure in parse goes through here: exit code 1, with the message routed as a
// critical log entry rather than to standard error.
CommandLineExit invalid(const QString &message)
{
    return CommandLineExit(1, message, Output::CriticalLog);
}

// Example: required(options.listen) gives "The '--listen' option is required."; a tail replaces
// the final period.
QString required(const QCommandLineOption &option, const QString &tail = QStringLiteral("."))
{
    return QStringLiteral("The ") + CommandLineArgs::optionDisplayName(option)
            + QStringLiteral(" option is required") + tail;
}

// Example: "Invalid '--listen' option. HOST:PORT format is expected."
QString notHostPort(const QCommandLineOption &option)
{
    return QStringLiteral("Invalid ") + CommandLineArgs::optionDisplayName(option)
            + QStringLiteral(" option. ") + HostPortValueName + QStringLiteral(" format is expected.");
}

// Also used for integers outside their allowed range, not only for text that fails to parse.
QString notInteger(const QCommandLineOption &option)
{
    return QStringLiteral("The ") + CommandLineArgs::optionDisplayName(option)
            + QStringLiteral(" option is invalid.");
}

// An absent or empty value keeps *value; a value that is not a 32-bit decimal
// integer fails.
bool readInteger(const QCommandLineParser &parser, const QCommandLineOption &option, int *value)
{
    const QString text = parser.value(option);
    // Covers both an absent option and an explicit empty value such as --login-timeout-seconds=,
    // so either keeps the caller's default.
    if (text.isEmpty())
        return true;
    bool ok = false;
    // Base 10 only, so text such as 0x10 fails; a number outside the int range also sets ok to
    // false.
    const int parsed = text.toInt(&ok, 10);
    // On failure *value is left untouched.
    if (ok)
        *value = parsed;
    return ok;
}

// Reads the limits of the options given into *limits; returns the first
// option whose value is not an integer in its range, or null.
const QCommandLineOption *readSourceLimits(const QCommandLineParser &parser, const Options &options,
                                           halvex_server_core::VerificationCodeSourceLimits *limits)
{
    // clamped() serves as the range check: a value that clamping would change is rejected rather
    // than adjusted, and a default is checked the same way when the option is absent.
    if (!readInteger(parser, options.verificationCodeSourceShare, &limits->maxSharePercent)
        || limits->clamped().maxSharePercent != limits->maxSharePercent)
        return &options.verificationCodeSourceShare;
    if (!readInteger(parser, options.verificationCodeSourceRate, &limits->maxCodesPerMinute)
        || limits->clamped().maxCodesPerMinute != limits->maxCodesPerMinute)
        return &options.verificationCodeSourceRate;
    return nullptr;
}

// Reads the failed-login bounds given into *limits; returns the first option
// whose value is not an integer in its range, or null.
const QCommandLineOption *readLoginThrottleLimits(const QCommandLineParser &parser,
                                                  const Options &options,
                                                  halvex_server_core::LoginThrottleLimits *limits)
{
    // A burst below 1 is rejected; when the option is absent the default must pass the same test.
    if (!readInteger(parser, options.loginFailureBurst, &limits->burstTries)
        || limits->burstTries < 1)
        return &options.loginFailureBurst;
    // The field holds milliseconds but the option takes whole seconds, so the current value is
    // truncated to seconds first; when the option is absent, that truncated default must itself
    // lie in 1..highestLoginFailureRefillSeconds.
    int refillSeconds = int(limits->refillIntervalMillis / 1000);
    if (!readInteger(parser, options.loginFailureRefillSeconds, &refillSeconds)
        || refillSeconds < 1 || refillSeconds > highestLoginFailureRefillSeconds)
        return &options.loginFailureRefillSeconds;
    // Example: 30 seconds is stored as 30000; the widening to qint64 happens before the
    // multiplication.
    limits->refillIntervalMillis = qint64(refillSeconds) * 1000;
    // Range 1..highestAccountFailuresPerHour, applied to the default too when the option is
    // absent.
    if (!readInteger(parser, options.loginAccountFailuresPerHour, &limits->accountFailuresPerHour)
        || limits->accountFailuresPerHour < 1
        || limits->accountFailuresPerHour
                   > halvex_server_core::LoginThrottleLimits::highestAccountFailuresPerHour)
        return &options.loginAccountFailuresPerHour;
    return nullptr;
}

// Reads the bounds on connections not yet logged in that are given into
// *limits; returns the first option whose value is not a positive integer,
// or null.
const QCommandLineOption *readPortAdmissionLimits(const QCommandLineParser &parser,
                                                  const Options &options,
                                                  halvex_server_core::PortAdmissionLimits *limits)
{
    // Iterates over pairs of option and destination field, so both limits share one check.
    for (const auto &[option, value] :
         {std::pair {&options.unauthenticatedPerSource, &limits->maxPerSource},
          std::pair {&options.unauthenticatedTotal, &limits->maxTotal}}) {
        // The lower bound applies only when the option is set, so an unset option leaves the
        // default unchecked; an explicitly empty value counts as set but keeps the default, which
        // is then compared with 1.
        if (!readInteger(parser, *option, value) || (parser.isSet(*option) && *value < 1))
            return option;
    }
    return nullptr;
}

} // namespace

// If parse yields an exit, perform() is called; std::get below only succeeds for the args
// alternative, so it throws std::bad_variant_access if perform() returns.
CommandLineArgs CommandLineArgs::fromApplicationOrExit(const QCoreApplication &application)
{
    const auto outcome = parse(application.arguments());
    if (const auto *exit = std::get_if<CommandLineExit>(&outcome))
        exit->perform();
    return std::get<CommandLineArgs>(outcome);
}

std::variant<CommandLineArgs, CommandLineExit> CommandLineArgs::parse(const QStringList &arguments)
{
    // Starts from default-initialized fields, which readInteger and the limit readers keep
    // whenever an option is absent.
    CommandLineArgs args;
    QStringList remaining = arguments;
    // Removing the flag first lets Options know whether to register the cloud-only options;
    // removeAll returns how many copies it dropped.
    args.m_isCloudModeEnabled = remaining.removeAll(CloudFlag) > 0;

    const Options options(args.m_isCloudModeEnabled);
    QCommandLineParser parser;
    // Single-dash words such as -listen are read as long options; passwordValues follows the same
    // rule.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    options.addTo(&parser);
    // value(0) yields an empty string for an empty list; the program name is used in the examples.
    const QString program = remaining.value(0);
    parser.setApplicationDescription(applicationDescription(program, options));

    // With only the program name left (possibly after dropping --cloud), help goes to standard
    // output, yet the exit code is 1.
    if (remaining.size() < 2)
        return CommandLineExit(1, parser.helpText(), Output::StandardOutput);
    // Unknown options, including cloud-only ones given without --cloud, and missing values fail
    // here, before help or version is looked at.
    if (!parser.parse(remaining))
        return CommandLineExit(1, parser.errorText() + QLatin1Char('\n'), Output::StandardError);
    // Help and version take precedence over every check below, so they work without --listen.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all")))
        return CommandLineExit(0, parser.helpText(), Output::StandardOutput);
    if (parser.isSet(versionOption)) {
        return CommandLineExit(0,
                               QCoreApplication::applicationName() + QLatin1Char(' ')
                                       + QCoreApplication::applicationVersion() + QLatin1Char('\n'),
                               Output::StandardOutput);
    }

    // From here on the checks run in order, and the first failure is the only one reported.
    const QString listen = parser.value(options.listen);
    if (listen.isEmpty())
        return invalid(required(options.listen));
    args.m_listen = HostPort::fromString(listen);
    if (args.m_listen.isNull())
        return invalid(notHostPort(options.listen));
    // Empty only when given as an explicit empty value, because of the ./storage default.
    args.m_storageDir = parser.value(options.storageDir);
    if (args.m_storageDir.isEmpty())
        return invalid(required(options.storageDir));
    args.m_isCreateAdmin = parser.isSet(options.createAdmin);
    args.m_isChangePassword = parser.isSet(options.changePassword);
    // User name and password are stored in every mode but are required only with create-admin or
    // change-password.
    args.m_userName = parser.value(options.userName);
    args.m_password = parser.value(options.password);
    // Checked before the user name and password, so using both commands is reported even when
    // those values are missing too.
    if (args.m_isCreateAdmin && args.m_isChangePassword) {
        return invalid(QStringLiteral("The options ") + optionDisplayName(options.createAdmin)
                       + QStringLiteral(" and ") + optionDisplayName(options.changePassword)
                       + QStringLiteral(" can't be used simultaneously."));
    }
    const QString forAdmin = QStringLiteral(" to create new user with admin rights.");
    if (args.m_isCreateAdmin && args.m_userName.isEmpty())
        return invalid(required(options.userName, forAdmin));
    if (args.m_isCreateAdmin && args.m_password.isEmpty())
        return invalid(required(options.password, forAdmin));
    if (args.m_isChangePassword && args.m_userName.isEmpty())
        return invalid(required(options.userName, QStringLiteral(" to change user password.")));
    if (args.m_isChangePassword && args.m_password.isEmpty())
        return invalid(required(options.password, QStringLiteral(" to update user password.")));
    // Cloud-only settings are read only in cloud mode; otherwise their fields keep their defaults,
    // since those options could not have been parsed.
    if (args.m_isCloudModeEnabled) {
        const QString controlServer = parser.value(options.controlServer);
        if (controlServer.isEmpty())
            return invalid(required(options.controlServer));
        args.m_controlServer = HostPort::fromString(controlServer);
        if (args.m_controlServer.isNull())
            return invalid(notHostPort(options.controlServer));
        // A negative timeout would quit at the first tick.
        if (!readInteger(parser, options.idleTimeout, &args.m_idleTimeoutInSec)
            || args.m_idleTimeoutInSec < 0)
            return invalid(notInteger(options.idleTimeout));
        // Empty when absent; the path is not checked here.
        args.m_controlServerCertificate = parser.value(options.controlServerCertificate);
    }
    // Any int is accepted here, including zero and negative values.
    if (!readInteger(parser, options.webApiSessionTimeout, &args.m_webApiSessionTimeout))
        return invalid(notInteger(options.webApiSessionTimeout));
    if (!readInteger(parser, options.mobileSessionTimeout, &args.m_mobileSessionTimeout))
        return invalid(notInteger(options.mobileSessionTimeout));
    args.m_testDataFillerConfig = parser.value(options.testDataFillerConfig);
    args.m_webRootDir = parser.value(options.webRootDir);
    // An absent or empty value keeps the default; a given value must be positive.
    if (!readInteger(parser, options.webMemoryBudget, &args.m_webMemoryBudgetMib)
        || (parser.isSet(options.webMemoryBudget) && args.m_webMemoryBudgetMib <= 0))
        return invalid(notInteger(options.webMemoryBudget));
    args.m_logDir = parser.value(options.logDir);
    // The file is read during parsing, so an unreadable or malformed file stops startup with the
    // loader's own error text; without the option, m_pushServiceSettings keeps its default.
    if (parser.isSet(options.pushConfig)) {
        QString error;
        const std::optional<PushServiceSettings> settings
                = PushServiceSettings::fromJsonFile(parser.value(options.pushConfig), &error);
        if (!settings)
            return invalid(error);
        args.m_pushServiceSettings = *settings;
    }
    // Each reader returns the offending option, so the message names the option that failed.
    if (const QCommandLineOption *option
        = readSourceLimits(parser, options, &args.m_verificationCodeSourceLimits))
        return invalid(notInteger(*option));
    if (const QCommandLineOption *option
        = readLoginThrottleLimits(parser, options, &args.m_loginThrottleLimits))
        return invalid(notInteger(*option));
    // Range 1..highestLoginTimeoutSeconds; when the option is absent the default is checked as
    // well.
    if (!readInteger(parser, options.loginTimeoutSeconds, &args.m_loginTimeoutSeconds)
        || args.m_loginTimeoutSeconds < 1 || args.m_loginTimeoutSeconds > highestLoginTimeoutSeconds)
        return invalid(notInteger(options.loginTimeoutSeconds));
    if (const QCommandLineOption *option
        = readPortAdmissionLimits(parser, options, &args.m_portAdmissionLimits))
        return invalid(notInteger(*option));
    return args;
}

// As QCommandLineParser reads the arguments with long options of one or two
// dashes: "--" ends the options, a value follows its option's name after
// "=" or is the next argument, whatever that looks like; the cloud flags are
// taken out before.
QList<CommandLineArgs::ArgumentPart> CommandLineArgs::passwordValues(const QStringList &arguments)
{
    // Cloud-only options are included, so their value-taking names are recognized whether or not
    // --cloud was given.
    const Options options(true);
    QStringList namesTakingValues;
    // Only options with a value name consume an argument; flags are skipped, so the word after
    // them is not taken as a value.
    for (const QCommandLineOption *option : options.all()) {
        if (!option->valueName().isEmpty())
            namesTakingValues += option->names();
    }
    const QString passwordName = options.password.names().first();
    // Advances at least one position, then past any --cloud copies, matching their removal in
    // parse.
    const auto nextParsed = [&arguments](qsizetype index) {
        do
            ++index;
        while (index < arguments.size() && arguments.at(index) == CloudFlag);
        return index;
    };
    QList<ArgumentPart> values;
    // Starts after the program name at index 0.
    for (qsizetype index = nextParsed(0); index < arguments.size(); index = nextParsed(index)) {
        const QString &argument = arguments.at(index);
        // A bare -- stops the scan unless the step below already consumed it as an option's value.
        if (argument == QLatin1String("--"))
            break;
        // Positional arguments and a lone dash consume nothing.
        if (argument.size() < 2 || !argument.startsWith(QLatin1Char('-')))
            continue;
        // One or two leading dashes, as ParseAsLongOptions allows.
        const qsizetype nameStart = argument.startsWith(QLatin1String("--")) ? 2 : 1;
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // Example: --password=abc gives equals 10 and the name password, 8 characters from
        // position 2; without =, mid takes the rest of the argument.
        const QString name = argument.mid(nameStart, equals < 0 ? -1 : equals - nameStart);
        if (!namesTakingValues.contains(name))
            continue;
        // Without =, the value is the next parsed argument whatever it looks like, and the loop's
        // own step then moves past it.
        if (equals < 0)
            index = nextParsed(index);
        // Records the argument index and the value's start within it: -password x yields {index of
        // x, 0} and --password=abc yields {its index, 11}; a trailing --password with nothing
        // after it is not recorded.
        if (name == passwordName && index < arguments.size())
            values.append({int(index), equals < 0 ? 0 : int(equals) + 1});
    }
    return values;
}

// Uses \r\n line breaks and only each option's first name.
QString CommandLineArgs::exampleText(const QString &program, const QString &caption,
                                     const QList<QPair<QCommandLineOption, QString>> &optionValues)
{
    QString text = QStringLiteral("\r\n\r\nExample (") + caption + QStringLiteral("):\r\n  ")
            + program;
    for (const auto &[option, value] : optionValues) {
        // An option given with an empty value leaves a trailing space; this check stops the next
        // option from getting a second one, so --create-admin followed by --username gives
        // "--create-admin --username admin".
        if (!text.endsWith(QLatin1Char(' ')))
            text += QLatin1Char(' ');
        text += QStringLiteral("--") + option.names().first() + QLatin1Char(' ') + value;
    }
    return text;
}

// Quotes the first name with two dashes, for example '--listen', as in every error message above.
QString CommandLineArgs::optionDisplayName(const QCommandLineOption &option)
{
    return QStringLiteral("'--") + option.names().first() + QLatin1Char('\'');
}
