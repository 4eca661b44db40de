#pragma once

#include <QList>
#include <QString>

namespace persistent_data_entities {

// The rooms through which a user exchanges audio or camera video, ascending
// and without repeats.
class IntercomPeers
{
public:
    IntercomPeers() = default;
    explicit IntercomPeers(const QList<qint64> &roomIds);

    const QList<qint64> &roomIds() const { return m_roomIds; }

    bool operator==(const IntercomPeers &other) const = default;

    QString toString() const;

private:
    QList<qint64> m_roomIds;
};

} // namespace persistent_data_entities
