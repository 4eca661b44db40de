/*
 * Routes every Qt log message, from any thread, into the one live LogCapture through a
 * process-wide handler and a static pointer guarded by a global mutex, while each capture's list
 * has a mutex of its own. Readers take a copy through lines() and filter or format it without
 * holding any lock. While a capture lives, messages are not passed on to the handler installed
 * before it.
 */
#include "test_support/LogCapture.h"

#include <QMutexLocker>

namespace test_support {

namespace {
// Held while a line is handed to the active capture: worker threads of the
// code under test may still log while the capture is being destroyed, and
// must neither append to it then nor hold it past its destructor.
QMutex activeCaptureMutex;
LogCapture *activeCapture = nullptr;
} // namespace

LogCapture::LogCapture()
{
    {
        QMutexLocker locker(&activeCaptureMutex);
        // The pointer is set before the handler is installed, so the first message already finds
        // its capture.
        activeCapture = this;
    }
    m_previousHandler = qInstallMessageHandler(&LogCapture::handleMessage);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previousHandler);
    // Taking the lock waits out any thread still inside handleMessage. After this, late messages
    // are dropped.
    QMutexLocker locker(&activeCaptureMutex);
    activeCapture = nullptr;
}

QList<CapturedLogLine> LogCapture::lines() const
{
    QMutexLocker locker(&m_mutex);
    return m_lines;
}

QList<CapturedLogLine> LogCapture::linesOfType(QtMsgType type) const
{
    QList<CapturedLogLine> result;
    for (const CapturedLogLine &line : lines()) {
        if (line.type == type)
            result.append(line);
    }
    return result;
}

int LogCapture::countStartingWith(QtMsgType type, const QString &prefix) const
{
    int count = 0;
    for (const CapturedLogLine &line : lines()) {
        if (line.type == type && line.text.startsWith(prefix))
            ++count;
    }
    return count;
}

void LogCapture::clear()
{
    QMutexLocker locker(&m_mutex);
    m_lines.clear();
}

QString LogCapture::dump() const
{
    QString text;
    for (const CapturedLogLine &line : lines()) {
        // A line reads like "WARNING default: text", one per captured message.
        text += msgTypeName(line.type) + QLatin1Char(' ') + line.category + QLatin1String(": ")
                + line.text + QLatin1Char('\n');
    }
    return text;
}

void LogCapture::handleMessage(QtMsgType type, const QMessageLogContext &context,
                               const QString &message)
{
    // The global lock is held through append, so the capture cannot be destroyed mid-append. The
    // global lock is taken before the capture's own.
    QMutexLocker locker(&activeCaptureMutex);
    if (!activeCapture)
        return;
    activeCapture->append({type, QString::fromUtf8(context.category ? context.category : "default"),
                     message, QString::fromUtf8(context.function ? context.function : "")});
}

void LogCapture::append(CapturedLogLine line)
{
    QMutexLocker locker(&m_mutex);
    m_lines.append(std::move(line));
}

QString msgTypeName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("DEBUG");
    case QtInfoMsg:
        return QStringLiteral("INFO");
    case QtWarningMsg:
        return QStringLiteral("WARNING");
    case QtCriticalMsg:
        return QStringLiteral("CRITICAL");
    case QtFatalMsg:
        return QStringLiteral("FATAL");
    }
    // Values outside the five listed types print as their number.
    return QString::number(type);
}

} // namespace test_support
