#pragma once

#include <QList>
#include <QString>

// The numbers in the given base separated by "," without blanks, as SQL id
// lists and the text forms of id lists want them.
QString joinInt64List(const QList<qint64> &values, int base = 10);
