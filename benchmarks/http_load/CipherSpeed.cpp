#include "CipherSpeed.h"

#include "ToolRun.h"

#include <QRegularExpression>

namespace {

constexpr int seconds = 3;

// The fields of the first machine-readable line of `openssl speed -mr` that
// starts with prefix, e.g. "+F:25:AES-256-GCM:3538454169.07".
QList<QByteArray> speedFields(const QStringList &arguments, const QByteArray &prefix)
{
    const ToolOutput output = runTool(
            QStringLiteral("openssl"),
            QStringList{QStringLiteral("speed"), QStringLiteral("-mr"), QStringLiteral("-seconds"),
                        QString::number(seconds)}
                    + arguments,
            120000);
    for (const QByteArray &line : output.out.split('\n')) {
        if (line.startsWith(prefix))
            return line.trimmed().split(':');
    }
    return {};
}

} // namespace

double cipherBytesPerSecond(const QString &cipher)
{
    const QList<QByteArray> fields = speedFields(
            {QStringLiteral("-bytes"), QStringLiteral("16384"), QStringLiteral("-evp"), cipher},
            "+F:");
    return fields.isEmpty() ? 0 : fields.last().toDouble();
}

double rsa4096SignsPerSecond()
{
    // "+F2:INDEX:BITS:SIGNS_PER_SECOND:VERIFIES_PER_SECOND"
    const QList<QByteArray> fields = speedFields({QStringLiteral("rsa4096")}, "+F2:");
    return fields.size() == 5 ? fields.at(3).toDouble() : 0;
}

QString negotiatedCipher(quint16 port)
{
    const ToolOutput output = runTool(
            QStringLiteral("openssl"),
            {QStringLiteral("s_client"), QStringLiteral("-brief"), QStringLiteral("-connect"),
             QStringLiteral("127.0.0.1:%1").arg(port)},
            30000);
    const QString text = QString::fromUtf8(output.out + output.err);
    const QRegularExpressionMatch version
            = QRegularExpression(QStringLiteral("Protocol version: (\\S+)")).match(text);
    const QRegularExpressionMatch suite
            = QRegularExpression(QStringLiteral("Ciphersuite: (\\S+)")).match(text);
    if (!version.hasMatch() || !suite.hasMatch())
        return QStringLiteral("unknown");
    return version.captured(1) + QLatin1Char(' ') + suite.captured(1);
}
