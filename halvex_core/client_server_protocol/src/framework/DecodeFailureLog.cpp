#include "framework/DecodeFailureLog.h"

#include "prime/TextExcerpt.h"

#include <QDebug>
#include <QStringList>

namespace client_server_protocol {

namespace {

// An entry that may hold a secret shows its type and size, never its content.
QString entryTextHidingContent(const ArgList &args, qint64 index)
{
    QString text;
    QByteArray bytes;
    QStringList texts;
    ArgList nested;
    if (args.getString(index, &text))
        return QStringLiteral("String[hidden, length %1]").arg(text.length());
    if (args.getByteArray(index, &bytes))
        return QStringLiteral("ByteArray[hidden, size %1]").arg(bytes.size());
    if (args.getStringList(index, &texts))
        return QStringLiteral("StringList[hidden, count %1]").arg(texts.size());
    if (args.getArgList(index, &nested))
        return QStringLiteral("ArgList[hidden, size %1]").arg(nested.data().size());
    return args.entryToString(index);
}

// A body may hold millions of entries: their texts go to one excerpt, which
// keeps a few KiB and only counts the rest.
QString argsTextHidingContent(const ArgList &args)
{
    TextExcerpt text;
    text.append(QLatin1String("ArgList["));
    for (qint64 index = 0; index < args.count(); ++index) {
        if (index > 0)
            text.append(QLatin1String(", "));
        text.append(entryTextHidingContent(args, index));
    }
    text.append(QLatin1Char(']'));
    return text.toString();
}

} // namespace

void logDecodeFailure(NetworkMessageType type, DecodeFailureLog style, const ArgList &args,
                      const QString &readerErrorText, bool hideTextAndBytes)
{
    const QByteArray function = "client_server_protocol::" + type.name().toLatin1() + "::fromArgs";
    QMessageLogger logger(__FILE__, __LINE__, function.constData());
    if (style == DecodeFailureLog::ReaderErrorText)
        logger.critical() << readerErrorText;
    else if (hideTextAndBytes)
        logger.critical() << "Wrong args:" << argsTextHidingContent(args);
    else
        logger.critical() << "Wrong args:" << args.toStringExcerpt();
}

} // namespace client_server_protocol
