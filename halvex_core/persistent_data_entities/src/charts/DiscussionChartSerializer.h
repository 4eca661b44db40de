#pragma once

#include "charts/DiscussionChart.h"

namespace persistent_data_entities {

// The discussion chart blob: Int64 room id, Int64Vector of the top-level ids,
// then the replies and the creation times, each as a ByteArray holding an
// ArgList of pairs in ascending id order. The null chart is the empty blob.
class DiscussionChartSerializer
{
public:
    DiscussionChartSerializer() = delete;

    static QByteArray toByteArray(const DiscussionChart &chart);
    static QByteArray toByteArray(const QMap<qint64, FlatSet<qint64>> &parentToChildTextMessageIds);
    static QByteArray toByteArray(const QMap<qint64, qint64> &textMessageIdToCreatedUtcMillis);

    static DiscussionChart fromByteArray(const QByteArray &bytes);
    // On success replaces *out; an unreadable blob is logged and gives false.
    static bool fromByteArray(const QByteArray &bytes,
                              QMap<qint64, FlatSet<qint64>> *parentToChildTextMessageIds);
    static bool fromByteArray(const QByteArray &bytes,
                              QMap<qint64, qint64> *textMessageIdToCreatedUtcMillis);
};

} // namespace persistent_data_entities
