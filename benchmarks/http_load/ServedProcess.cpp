/*
 * Runs the server under test as a child process and polls it every 200 ms until it completes a TLS
 * handshake and answers a plain HTTP/1.1 GET, giving up early if the child exits. startCeiling
 * learns the port from the child's first output line, while startServer is handed its port
 * beforehand, typically from freePort. url then builds addresses on that port, and the destructor
 * stops the child.
 */
#include "ServedProcess.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>

namespace {

// The server makes and stores an RSA 4096 certificate on its first start.
constexpr int startTimeoutMs = 120000;

} // namespace

ServedProcess::ServedProcess(const QString &logPath)
    : m_logPath(logPath)
{
    // Standard error goes to the log for both starts. startServer also sends standard output to a
    // ".out" file, while the ceiling keeps standard output piped so that its port can be read.
    m_process.setStandardErrorFile(m_logPath);
}

ServedProcess::~ServedProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The ceiling ends with its input, the server on the termination signal.
    m_process.closeWriteChannel();
    m_process.terminate();
    // The child gets up to 30 s to exit on its own before it is killed.
    if (!m_process.waitForFinished(30000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

bool ServedProcess::startCeiling(const QString &program, qint64 bulkSize)
{
    m_process.start(program, {QStringLiteral("--serve-ceiling"), QString::number(bulkSize)});
    if (!m_process.waitForReadyRead(startTimeoutMs))
        return false;
    // A line that does not parse gives port 0, which fails the start.
    m_port = quint16(m_process.readLine().trimmed().toUInt());
    return m_port != 0 && waitUntilAnswering(startTimeoutMs);
}

bool ServedProcess::startServer(const QString &program, const QStringList &arguments, quint16 port)
{
    m_port = port;
    m_process.setStandardOutputFile(m_logPath + QStringLiteral(".out"));
    m_process.start(program, arguments);
    return m_process.waitForStarted(10000) && waitUntilAnswering(startTimeoutMs);
}

QString ServedProcess::url(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path);
}

quint16 ServedProcess::freePort()
{
    QTcpServer probe;
    // Port 0 makes the system pick an unused port, and the probe closes on return, which frees
    // that port for the server.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool ServedProcess::waitUntilAnswering(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (m_process.state() == QProcess::NotRunning)
            return false;
        if (answers())
            return true;
        QThread::msleep(200);
    }
    return false;
}

bool ServedProcess::answers()
{
    QSslSocket socket;
    // Certificates are not checked, because only whether a TLS answer arrives matters here.
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
    if (!socket.waitForEncrypted(5000))
        return false;
    socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    return socket.waitForReadyRead(5000) && socket.readAll().startsWith("HTTP/1.");
}
