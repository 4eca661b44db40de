/*
 * Collects several users' ping histories in a multimap keyed by user id, and prints each entry
 * under its user id.
 */
#include "measurements/PingTimes.h"

#include "prime/ToStringBuilder.h"

namespace persistent_data_entities {

PingTimes::PingTimes(const QMultiMap<qint64, QList<qint16>> &historiesByUserId)
    : m_historiesByUserId(historiesByUserId)
{
}

void PingTimes::insert(qint64 userId, const QList<qint16> &history)
{
    // Adds a further entry even when the user already has one; no earlier history is replaced.
    m_historiesByUserId.insert(userId, history);
}

QString PingTimes::toString() const
{
    ToStringBuilder builder(QStringLiteral("PingTimes"));
    // A user with several sessions appears several times, each time under the same number as the
    // label.
    for (auto it = m_historiesByUserId.cbegin(); it != m_historiesByUserId.cend(); ++it)
        builder.addInt16List(QString::number(it.key()), it.value());
    return builder.toString();
}

} // namespace persistent_data_entities
