/*
 * Keeps one heap-allocated tally per key in a hash. add creates a tally on first use and
 * accumulates into it; clear and the destructor delete them all.
 */
#include "misc/DurationTallyTable.h"

#include <algorithm>

DurationTallyTable::~DurationTallyTable()
{
    clear();
}

void DurationTallyTable::add(int key, qint64 nanoseconds)
{
    // operator[] inserts a null pointer for a new key, which the next line replaces.
    DurationTally *&tally = m_tallies[key];
    if (!tally)
        tally = new DurationTally {key, 0, 0};
    ++tally->count;
    tally->totalNanoseconds += nanoseconds;
}

QList<DurationTally *> DurationTallyTable::sortedByTotal() const
{
    QList<DurationTally *> tallies = m_tallies.values();
    std::sort(tallies.begin(), tallies.end(), [](const DurationTally *a, const DurationTally *b) {
        return a->totalNanoseconds > b->totalNanoseconds;
    });
    return tallies;
}

void DurationTallyTable::clear()
{
    qDeleteAll(m_tallies);
    m_tallies = {};
}
