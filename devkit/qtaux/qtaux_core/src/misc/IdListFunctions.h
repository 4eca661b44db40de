#pragma once

#include <QList>
#include <QtGlobal>

// Set questions on short id lists, by linear scans.

// True when some element of a occurs in b.
bool containsAny(const QList<qint64> &a, const QList<qint64> &b);
// The elements of a that occur in b, in the order of a, each at most once.
QList<qint64> intersectIds(const QList<qint64> &a, const QList<qint64> &b);
