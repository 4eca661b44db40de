#pragma once

#include <QList>
#include <QMultiMap>
#include <QString>

namespace persistent_data_entities {

// The ping histories of several users' sessions, one entry per session. A
// user's newest entry comes first among his entries (QMultiMap's order).
class PingTimes
{
public:
    PingTimes() = default;
    explicit PingTimes(const QMultiMap<qint64, QList<qint16>> &historiesByUserId);

    void insert(qint64 userId, const QList<qint16> &history);
    const QMultiMap<qint64, QList<qint16>> &historiesByUserId() const
    {
        return m_historiesByUserId;
    }
    bool isEmpty() const { return m_historiesByUserId.isEmpty(); }

    QString toString() const;

private:
    QMultiMap<qint64, QList<qint16>> m_historiesByUserId;
};

} // namespace persistent_data_entities
