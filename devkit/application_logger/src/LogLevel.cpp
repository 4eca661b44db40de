/*
 * Maps Qt message types to levels and levels to their names.
 */
#include "LogLevel.h"

#include <QDebug>

LogLevel LogLevel::fromMsgType(QtMsgType type)
{
    switch (type) {
    case QtFatalMsg:
        return Fatal;
    case QtCriticalMsg:
        return Critical;
    case QtWarningMsg:
        return Warning;
    case QtInfoMsg:
        return Info;
    // QtDebugMsg and any other type fall to Debug.
    default:
        return Debug;
    }
}

QString LogLevel::name() const
{
    static const char *const kNames[] = {"Fatal", "Critical", "Warning", "Info", "Debug"};
    // Values 0 to 4 index kNames directly, so its order follows the enum.
    if (m_value >= Fatal && m_value <= Debug)
        return QString::fromLatin1(kNames[m_value]);
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
