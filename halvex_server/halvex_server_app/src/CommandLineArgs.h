#pragma once

#include "CommandLineExit.h"
#include "LoginThrottleLimits.h"
#include "PortAdmissionLimits.h"
#include "PushServiceSettings.h"
#include "TcpConnectionLimits.h"
#include "VerificationCodeSourceLimits.h"

#include "prime/HostPort.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <variant>

class QCommandLineOption;
class QCoreApplication;

// The server's command line as one valid value record. "--cloud" anywhere
// switches cloud mode on, which alone admits --control-server (then
// required), --idle-timeout-in-sec and --control-server-certificate. Options
// take one or two dashes.
class CommandLineArgs
{
public:
    static constexpr int defaultWebApiSessionTimeout = 1800;
    static constexpr int defaultMobileSessionTimeout = 604800;

    // The application's arguments, or the end of the process: help and
    // version exit with 0, an empty command line (help shown), a parser error
    // and a failed check with 1.
    static CommandLineArgs fromApplicationOrExit(const QCoreApplication &application);
    // The first argument is the program. Leaves the process alone.
    static std::variant<CommandLineArgs, CommandLineExit> parse(const QStringList &arguments);

    // Where an argument holds a password value: the argument's index and the
    // offset of the value in it (after "--password=", or 0 for the whole).
    struct ArgumentPart
    {
        int index = 0;
        int offset = 0;
        friend bool operator==(const ArgumentPart &, const ArgumentPart &) = default;
    };
    // Every place of the --password value among the arguments (the first is
    // the program) as the parser reads them, whether or not they parse.
    static QList<ArgumentPart> passwordValues(const QStringList &arguments);

    // One help example: the program with the options and their values, each
    // option after one space; a flag has an empty value.
    static QString exampleText(const QString &program, const QString &caption,
                               const QList<QPair<QCommandLineOption, QString>> &optionValues);
    // '--name', as the messages show an option.
    static QString optionDisplayName(const QCommandLineOption &option);

    bool m_isCloudModeEnabled = false;
    HostPort m_listen;
    QString m_storageDir;
    bool m_isCreateAdmin = false;
    bool m_isChangePassword = false;
    QString m_userName;
    QString m_password;
    HostPort m_controlServer; // null outside cloud mode
    int m_idleTimeoutInSec = 0;
    // The file of the certificates that the control server must chain to;
    // empty for the system's trusted authorities.
    QString m_controlServerCertificate;
    int m_webApiSessionTimeout = defaultWebApiSessionTimeout; // seconds
    int m_mobileSessionTimeout = defaultMobileSessionTimeout; // seconds
    QString m_testDataFillerConfig;
    QString m_webRootDir;
    // 0 when not given: the server's own default.
    int m_webMemoryBudgetMib = 0;
    QString m_logDir;
    // From the --push-config file; without it no push service is configured.
    PushServiceSettings m_pushServiceSettings;
    // From --verification-code-source-share and --verification-code-source-rate.
    halvex_server_core::VerificationCodeSourceLimits m_verificationCodeSourceLimits;
    // From --login-failure-burst, --login-failure-refill-seconds and
    // --login-account-failures-per-hour.
    halvex_server_core::LoginThrottleLimits m_loginThrottleLimits;
    // From --login-timeout-seconds.
    int m_loginTimeoutSeconds = int(tcp_connection::TcpConnectionLimits::defaultLoginTimeoutMillis / 1000);
    // From --unauthenticated-per-source and --unauthenticated-total; 0
    // where not given.
    halvex_server_core::PortAdmissionLimits m_portAdmissionLimits;
};
