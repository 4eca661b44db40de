#pragma once

#include <QtGlobal>

// How often something happened under one key and how long it took in total.
struct DurationTally
{
    int key = 0;
    qint64 count = 0;
    qint64 totalNanoseconds = 0;

    qint64 totalMillis() const { return totalNanoseconds / 1000000; }
};
