#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QtGlobal>

namespace test_support {

struct CapturedLogLine
{
    QtMsgType type = QtDebugMsg;
    QString category;
    QString text;
    QString function;
};

// Collects every Qt log message of every thread while it is alive; only one
// capture may be active at a time.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QList<CapturedLogLine> lines() const;
    QList<CapturedLogLine> linesOfType(QtMsgType type) const;
    int countStartingWith(QtMsgType type, const QString &prefix) const;
    void clear();
    QString dump() const;

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext &context,
                              const QString &message);
    void append(CapturedLogLine line);

    mutable QMutex m_mutex;
    QList<CapturedLogLine> m_lines;
    QtMessageHandler m_previousHandler = nullptr;
};

QString msgTypeName(QtMsgType type);

} // namespace test_support
