/*
 * Drives a headless Chromium in four steps that share one deadline. open starts the program, then
 * polls the profile for the DevTools port. Next it polls the browser's target list until a page
 * appears, then opens a DevTools WebSocket to that page. evaluate sends numbered Runtime.evaluate
 * commands over that socket and picks its reply by id. The destructor closes the socket, stops the
 * process and removes the profile. Every failing step records its text through fail and returns
 * false.
 */
#include "HeadlessBrowser.h"

#include "test_support/WaitUntil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QWebSocket>

#include <unistd.h>

using test_support::waitUntil;

namespace {

// Bounds each shutdown wait separately, so terminate, kill and profile removal may each take up to
// this long.
constexpr int endTimeoutMs = 10000;
// How often the browser's HTTP face is asked for the page while it has none.
constexpr int pageRetryMs = 100;

// An expired deadline gives 0, which is raised to 1, so every later step still gets a positive
// timeout.
int remainingMs(const QDeadlineTimer &deadline)
{
    return int(qMax<qint64>(1, deadline.remainingTime()));
}

} // namespace

HeadlessBrowser::HeadlessBrowser(const QString &profileDir)
    : m_profileDir(profileDir)
{
    // Merged so that output() holds stdout and stderr in the order printed.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

HeadlessBrowser::~HeadlessBrowser()
{
    m_devTools.reset();
    if (m_process.state() != QProcess::NotRunning) {
        // The browser takes its helper processes down with it on this signal.
        m_process.terminate();
        // A browser that ignores terminate within endTimeoutMs is killed, and then gets another
        // endTimeoutMs to finish.
        if (!m_process.waitForFinished(endTimeoutMs)) {
            m_process.kill();
            m_process.waitForFinished(endTimeoutMs);
        }
    }
    // The helpers outlive the browser by a moment and may still write into
    // the profile: it is gone once they have stopped.
    waitUntil([this] { return QDir(m_profileDir).removeRecursively(); }, endTimeoutMs);
}

bool HeadlessBrowser::open(const QString &url, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    if (!startProgram(url))
        return false;
    quint16 port = 0;
    // Also stops once the process has exited, so a browser that dies at start fails here with port
    // still 0.
    waitUntil([&] { return (port = devToolsPort()) != 0 || m_process.state() == QProcess::NotRunning; },
              remainingMs(deadline));
    if (port == 0)
        return fail(QStringLiteral("The browser opened no DevTools port"));
    QString debuggerUrl;
    // The page target can appear after the port. waitUntil with a predicate that is never true
    // pauses pageRetryMs while still running the event loop.
    while (debuggerUrl.isEmpty() && !deadline.hasExpired()) {
        debuggerUrl = pageDebuggerUrl(port, remainingMs(deadline));
        if (debuggerUrl.isEmpty())
            waitUntil([] { return false; }, pageRetryMs);
    }
    if (debuggerUrl.isEmpty())
        return fail(QStringLiteral("The browser shows no page"));
    return connectToPage(debuggerUrl, remainingMs(deadline));
}

bool HeadlessBrowser::startProgram(const QString &url)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (program.isEmpty())
        return fail(QStringLiteral("chromium is not installed (scripts/install-deps.sh installs it)"));
    // Port 0 lets the browser pick a free port, which it writes to DevToolsActivePort for
    // devToolsPort to read.
    QStringList arguments{QStringLiteral("--headless=new"),
                          QStringLiteral("--ignore-certificate-errors"),
                          QStringLiteral("--user-data-dir=") + m_profileDir,
                          QStringLiteral("--remote-debugging-port=0"),
                          QStringLiteral("--disable-gpu"),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--no-default-browser-check"),
                          QStringLiteral("--disable-background-networking")};
    // Its sandbox refuses to run as root.
    if (::geteuid() == 0)
        arguments << QStringLiteral("--no-sandbox");
    arguments << url;
    m_process.start(program, arguments);
    if (!m_process.waitForStarted())
        return fail(QStringLiteral("chromium cannot be run: ") + m_process.errorString());
    return true;
}

quint16 HeadlessBrowser::devToolsPort() const
{
    QFile file(m_profileDir + QStringLiteral("/DevToolsActivePort"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The file may still be being written: the port counts once its line ends.
    const QByteArray content = file.readAll();
    const qsizetype lineEnd = content.indexOf('\n');
    // For example, content "9222\n..." has lineEnd 4 and gives 9222, while "92" with no newline
    // yet gives 0.
    return lineEnd < 0 ? 0 : quint16(content.left(lineEnd).toUInt());
}

QString HeadlessBrowser::pageDebuggerUrl(quint16 port, int timeoutMs)
{
    QNetworkAccessManager network;
    // The reply is declared after the manager, so it is destroyed first.
    std::unique_ptr<QNetworkReply> reply(
            network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port)))));
    // A timeout returns empty, like no page, so open retries while its deadline lasts.
    if (!waitUntil([&] { return reply->isFinished(); }, timeoutMs))
        return QString();
    // Unparsable JSON gives an empty array and so an empty result.
    const QJsonArray targets = QJsonDocument::fromJson(reply->readAll()).array();
    for (const QJsonValue &target : targets) {
        if (target[QLatin1String("type")].toString() == QLatin1String("page"))
            return target[QLatin1String("webSocketDebuggerUrl")].toString();
    }
    return QString();
}

bool HeadlessBrowser::connectToPage(const QString &debuggerUrl, int timeoutMs)
{
    m_devTools = std::make_unique<QWebSocket>();
    m_devTools->open(QUrl(debuggerUrl));
    if (!waitUntil([this] { return m_devTools->state() == QAbstractSocket::ConnectedState; }, timeoutMs))
        return fail(QStringLiteral("The page's DevTools did not connect: ") + m_devTools->errorString());
    return true;
}

QJsonValue HeadlessBrowser::evaluate(const QString &expression, int timeoutMs)
{
    if (!m_devTools)
        return QJsonValue(QJsonValue::Undefined);
    // Ids grow with each command, so a late reply to an earlier command that timed out never
    // matches this one.
    const int commandId = ++m_lastCommandId;
    QJsonObject answer;
    // The lambda holds references to locals, so it is disconnected before they go out of scope.
    const QMetaObject::Connection receiving = QObject::connect(
            m_devTools.get(), &QWebSocket::textMessageReceived, m_devTools.get(),
            [&](const QString &message) {
                const QJsonObject received = QJsonDocument::fromJson(message.toUtf8()).object();
                if (received[QLatin1String("id")].toInt() == commandId)
                    answer = received;
            });
    const QJsonObject command{
            {QStringLiteral("id"), commandId},
            {QStringLiteral("method"), QStringLiteral("Runtime.evaluate")},
            {QStringLiteral("params"),
             QJsonObject{{QStringLiteral("expression"), expression},
                         {QStringLiteral("returnByValue"), true}}}};
    m_devTools->sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
    // With no reply in time, answer stays empty and the lookups below give undefined.
    waitUntil([&] { return !answer.isEmpty(); }, timeoutMs);
    QObject::disconnect(receiving);
    const QJsonObject result = answer[QLatin1String("result")].toObject();
    if (result.contains(QLatin1String("exceptionDetails")))
        return QJsonValue(QJsonValue::Undefined);
    return result[QLatin1String("result")][QLatin1String("value")];
}

QByteArray HeadlessBrowser::output()
{
    // readAll returns only new bytes; collecting them lets each call return everything printed so
    // far.
    m_output += m_process.readAll();
    return m_output;
}

bool HeadlessBrowser::fail(const QString &errorString)
{
    m_errorString = errorString;
    return false;
}
