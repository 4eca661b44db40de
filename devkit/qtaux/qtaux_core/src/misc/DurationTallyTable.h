#pragma once

#include "misc/DurationTally.h"

#include <QHash>
#include <QList>

// One tally per key; owns its tallies.
class DurationTallyTable
{
public:
    DurationTallyTable() = default;
    ~DurationTallyTable();

    DurationTallyTable(const DurationTallyTable &) = delete;
    DurationTallyTable &operator=(const DurationTallyTable &) = delete;

    void add(int key, qint64 nanoseconds);
    // Largest total first; the pointers stay owned by the table.
    QList<DurationTally *> sortedByTotal() const;
    void clear();

private:
    QHash<int, DurationTally *> m_tallies;
};
