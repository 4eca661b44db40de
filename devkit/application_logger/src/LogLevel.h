#pragma once

#include <QString>
#include <QtGlobal>

// Severity of a log line; a smaller value is more severe.
class LogLevel
{
public:
    enum Value : qint32 { Fatal = 0, Critical = 1, Warning = 2, Info = 3, Debug = 4 };

    constexpr LogLevel(qint32 value = Debug)
        : m_value(value)
    {
    }

    static LogLevel fromMsgType(QtMsgType type);

    qint32 value() const { return m_value; }
    // "Fatal" ... "Debug"; an unknown value is logged and printed as its number.
    QString name() const;

    friend bool operator==(const LogLevel &, const LogLevel &) = default;

private:
    qint32 m_value;
};
