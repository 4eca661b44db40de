#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QProcess>
#include <QString>

#include <memory>

class QWebSocket;

// Headless Chromium showing one page, in a profile folder of its own, and
// read over its DevTools port: the test asks what a JavaScript expression
// is worth in the page. Every wait runs the event loop, so that a server on
// the test's thread goes on answering the page. The browser ends with this
// object, and its profile folder goes with it.
class HeadlessBrowser
{
public:
    // profileDir: a folder of the browser's own, made by it.
    explicit HeadlessBrowser(const QString &profileDir);
    ~HeadlessBrowser();

    // Starts the browser on url, certificate errors ignored (a test server's
    // certificate is self-signed), and connects to the page's DevTools.
    // False, with errorString(), when the program cannot be run or the page
    // cannot be reached within timeoutMs.
    bool open(const QString &url, int timeoutMs);
    // The value of expression evaluated in the page; undefined when the
    // expression throws, or no answer comes within timeoutMs.
    QJsonValue evaluate(const QString &expression, int timeoutMs);

    QString errorString() const { return m_errorString; }
    // What the browser printed, for failure messages.
    QByteArray output();

private:
    bool startProgram(const QString &url);
    // The DevTools port that the browser writes into its profile folder; 0
    // until it does.
    quint16 devToolsPort() const;
    // The DevTools address of the page, asked from the browser's own HTTP
    // face; empty while it has none.
    QString pageDebuggerUrl(quint16 port, int timeoutMs);
    bool connectToPage(const QString &debuggerUrl, int timeoutMs);
    bool fail(const QString &errorString);

    QString m_profileDir;
    QProcess m_process;
    QByteArray m_output;
    std::unique_ptr<QWebSocket> m_devTools;
    int m_lastCommandId = 0;
    QString m_errorString;
};
