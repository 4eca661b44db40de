#include "framework/DecodeFailureLog.h"

#include "serialization/ArgType.h"

#include <QDebug>
#include <QStringList>

namespace client_server_protocol {

namespace {

// Where entry `index` begins in the list's bytes (the end for index == count).
qsizetype offsetOf(const ArgList &args, qint64 index)
{
    ArgList head = args;
    while (head.count() > index)
        head.removeLast();
    return head.data().size();
}

// The texts of the whole entries that lie between two offsets.
QStringList entryTexts(const ArgList &args, qsizetype begin, qsizetype end)
{
    ArgList part;
    if (begin == end || !ArgList::fromByteArray(args.data().mid(begin, end - begin), &part))
        return {};
    const QString text = part.toString(); // "ArgList[" entries "]"
    const qsizetype prefixLength = QLatin1String("ArgList[").size();
    return {text.mid(prefixLength, text.size() - prefixLength - 1)};
}

// The type of a secret entry and its length, never its content.
QString secretEntryText(const ArgList &args, qint64 index, qsizetype begin)
{
    const QString typeName = ArgType::name(qint8(args.data().at(begin)));
    QString text;
    QByteArray bytes;
    if (args.getString(index, &text))
        return typeName + QStringLiteral("[hidden, length %1]").arg(text.length());
    if (args.getByteArray(index, &bytes))
        return typeName + QStringLiteral("[hidden, size %1]").arg(bytes.size());
    return typeName + QLatin1String("[hidden]");
}

// ArgList::toString with the secret entries hidden.
QString argsText(const ArgList &args, const QList<qint64> &secretEntryIndexes)
{
    QStringList texts;
    qsizetype shownFrom = 0;
    for (qint64 index : secretEntryIndexes) {
        if (index >= args.count())
            break;
        const qsizetype begin = offsetOf(args, index);
        const qsizetype end = offsetOf(args, index + 1);
        texts += entryTexts(args, shownFrom, begin);
        texts.append(secretEntryText(args, index, begin));
        shownFrom = end;
    }
    texts += entryTexts(args, shownFrom, args.data().size());
    return QLatin1String("ArgList[") + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

void logDecodeFailure(NetworkMessageType type, DecodeFailureLog style, const ArgList &args,
                      const QString &readerErrorText, const QList<qint64> &secretEntryIndexes)
{
    const QByteArray function = "client_server_protocol::" + type.name().toLatin1() + "::fromArgs";
    QMessageLogger logger(__FILE__, __LINE__, function.constData());
    if (style == DecodeFailureLog::ReaderErrorText)
        logger.critical() << readerErrorText;
    else if (secretEntryIndexes.isEmpty())
        logger.critical() << "Wrong args:" << args.toString();
    else
        logger.critical() << "Wrong args:" << argsText(args, secretEntryIndexes);
}

} // namespace client_server_protocol
