/*
 * Rounds the ratio to hundredths of a percent and pads the shortest number text to two decimals.
 */
#include "misc/PercentFormat.h"

#include <cmath>

QString formatPercent(double part, double total)
{
    if (total == 0)
        return QStringLiteral("00.00%");
    // 1 of 8 gives 1250 hundredths, then 12.5, with the point before the last digit, so "12.50%".
    // 1 of 1 gives "100", with no point, so "100.00%".
    const int hundredths = int(std::round(part / total * 10000));
    const QString text = QString::number(hundredths / 100.0, 'g', 6);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return text + QStringLiteral(".00%");
    if (point == text.size() - 2)
        return text + QStringLiteral("0%");
    return text + QLatin1Char('%');
}
