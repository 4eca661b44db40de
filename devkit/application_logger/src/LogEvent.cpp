/*
 * Turns a Qt message and its context into a log event, unescaping the message on construction. The
 * short function name and the log line are computed on first request and cached in mutable
 * members. The log line is built from the short name.
 */
#include "LogEvent.h"

#include <QDateTime>
#include <QStringList>

namespace {

// GCC signatures lead with return types and qualifiers ("static QString
// ns::Foo::bar(int) const"); the name is the last word before the arguments.
QString functionNameOf(const QString &signature)
{
    // Cuts at the first '('; without one, left(-1) keeps the whole text. E.g. "static QString
    // ns::Foo::bar(int) const" gives "static QString ns::Foo::bar".
    QString text = signature.left(signature.indexOf(QLatin1Char('(')));
    int depth = 0;
    // Scans backwards, counting angle brackets, so a space inside template arguments such as
    // "Foo<int, int>::bar" does not end the name.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('>'))
            ++depth;
        else if (c == QLatin1Char('<'))
            --depth;
        else if (c == QLatin1Char(' ') && depth == 0)
            return text.mid(i + 1);
    }
    // No space outside brackets, so the whole prefix is the name.
    return text;
}

} // namespace

LogEvent::LogEvent(QtMsgType type, const QMessageLogContext &context, const QString &message,
                   qint64 timestamp)
    : isNull(false)
    , level(LogLevel::fromMsgType(type))
    , category(QString::fromUtf8(context.category))
    , file(QString::fromUtf8(context.file))
    , function(QString::fromUtf8(context.function))
    , line(context.line)
    , version(context.version)
    , message(unescaped(message))
    , timestamp(timestamp)
{
}

QString LogEvent::unescaped(const QString &message)
{
    const QString lineEnd = QStringLiteral("\r\n");
    QString text = message;
    // The escaped pair is replaced first, so "\r\n" becomes one line end rather than two.
    text.replace(QLatin1String("\\r\\n"), lineEnd);
    text.replace(QLatin1String("\\r"), lineEnd);
    text.replace(QLatin1String("\\n"), lineEnd);
    text.replace(QLatin1String("\\t"), QStringLiteral("\t"));
    text.replace(QLatin1String("\\\""), QStringLiteral("\""));
    return text;
}

QString LogEvent::shortFunctionName() const
{
    if (!m_hasShortFunctionName) {
        const QStringList parts
            = functionNameOf(function).split(QStringLiteral("::"), Qt::SkipEmptyParts);
        // Keeps the last two parts: "ns::Foo::bar" gives "Foo::bar", "bar" stays "bar", and an
        // empty function gives an empty name.
        m_shortFunctionName
            = parts.size() >= 2 ? parts.mid(parts.size() - 2).join("::") : parts.value(0);
        m_hasShortFunctionName = true;
    }
    return m_shortFunctionName;
}

QByteArray LogEvent::logLine() const
{
    // Emptiness marks the cache as unbuilt; a built line is never empty, since it always holds the
    // time and separators.
    if (m_logLine.isEmpty()) {
        QString text = QDateTime::fromMSecsSinceEpoch(timestamp).toString("hh:mm:ss:zzz")
            + QLatin1Char(' ') + level.name().toUpper() + QLatin1Char(' ') + shortFunctionName()
            + QLatin1Char(':') + QString::number(line) + QStringLiteral(" - ") + message;
        text.remove(QStringLiteral("[pre]"));
        text.remove(QStringLiteral("[/pre]"));
        m_logLine = text.toUtf8();
    }
    return m_logLine;
}
