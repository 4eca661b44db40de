#pragma once

#include "measurements/PingScore.h"

#include <QList>

namespace persistent_data_entities {

// A session's round-trip times in milliseconds, oldest first, bounded so that
// a chatty client cannot grow it.
constexpr qsizetype maxPingHistoryLength = 64;

void appendPingTime(QList<qint16> &history, qint16 millis);
// The newest count entries in their order; all of them when count exceeds
// the history, none when count is 0 or less.
QList<qint16> lastPingTimes(const QList<qint16> &history, qint64 count);
PingScore pingScoreOf(const QList<qint16> &history);

} // namespace persistent_data_entities
