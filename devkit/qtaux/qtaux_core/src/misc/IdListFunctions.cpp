/*
 * Linear scans with b.contains, so each call costs up to the product of the two lengths.
 */
#include "misc/IdListFunctions.h"

bool containsAny(const QList<qint64> &a, const QList<qint64> &b)
{
    for (qint64 id : a) {
        if (b.contains(id))
            return true;
    }
    return false;
}

QList<qint64> intersectIds(const QList<qint64> &a, const QList<qint64> &b)
{
    QList<qint64> result;
    for (qint64 id : a) {
        // result.contains drops duplicates from a: a = [3, 1, 3] and b = [3] give [3].
        if (b.contains(id) && !result.contains(id))
            result.append(id);
    }
    return result;
}
