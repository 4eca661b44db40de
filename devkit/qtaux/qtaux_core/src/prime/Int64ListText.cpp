/*
 * Writes each number in the given base and joins them with commas, so {3, -10} in base 16 gives
 * "3,-a".
 */
#include "prime/Int64ListText.h"

#include <QStringList>

QString joinInt64List(const QList<qint64> &values, int base)
{
    QStringList texts;
    texts.reserve(values.size());
    for (qint64 value : values)
        texts.append(QString::number(value, base));
    return texts.join(QLatin1Char(','));
}
