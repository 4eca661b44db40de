#pragma once

#include <QProcess>
#include <QString>

// A server under measurement in a child process on 127.0.0.1: started,
// awaited until it answers an HTTPS request, and stopped with its
// destruction. Its output goes to a log file.
class ServedProcess
{
public:
    explicit ServedProcess(const QString &logPath);
    ~ServedProcess();

    // This program as the ceiling; its port is its first line of output.
    bool startCeiling(const QString &program, qint64 bulkSize);
    // The server program, which is told to listen on port.
    bool startServer(const QString &program, const QStringList &arguments, quint16 port);

    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }
    QString url(const QString &path) const;

    // A port that nothing listens on at the moment.
    static quint16 freePort();

private:
    bool waitUntilAnswering(int timeoutMs);
    bool answers();

    QString m_logPath;
    QProcess m_process;
    quint16 m_port = 0;
};
