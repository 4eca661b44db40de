#pragma once

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

#include <functional>
#include <map>

class QObject;

// Keeps a server's descriptors for the peers that prove who they are. The
// connections that have not done so yet (no login, no credentials) are
// bounded per source and in all: a newcomer from a source that holds
// maxPerSource of them is refused, and when maxTotal are held the one held
// longest is evicted to make room for the newcomer. So one source cannot
// take what other sources need, many sources together cannot keep a peer
// that proves itself promptly out, and a proven connection counts nowhere:
// many users behind one address all get in.
//
// Bookkeeping only: the owner closes the connections that are refused, and
// those evicted when the eviction callback names them (they have left the
// admission by then, so the callback may do anything, release included).
// A connection is known by one object all its way (its AdmissionTicket in
// a server). One thread.
//
//   ConnectionAdmission admission({8, 1000}, [](QObject *evicted) { close(evicted); });
//   if (!admission.admit(socket, sourceKeyOf(socket)))
//       close(socket);
//   ...
//   admission.release(socket); // logged in, or gone
class ConnectionAdmission
{
public:
    struct Limits
    {
        // Each at least 1.
        int maxPerSource = 1;
        int maxTotal = 1;

        bool operator==(const Limits &other) const = default;
    };
    using Evict = std::function<void(QObject *connection)>;

    ConnectionAdmission(const Limits &limits, Evict evict);

    const Limits &limits() const { return m_limits; }
    // For newcomers; the connections held beyond new bounds stay until the
    // next newcomer evicts down to them.
    void setLimits(const Limits &limits);

    // False when the source holds its bound already (counted as refused).
    // Otherwise the connection is held, after the oldest connections were
    // evicted down to room for it. One already held stays as it was.
    bool admit(QObject *connection, const QByteArray &sourceKey);
    bool contains(QObject *connection) const { return m_entries.contains(connection); }
    // The connection proved itself or ended; one not held is ignored.
    void release(QObject *connection);
    // Evicts the connection held longest (for a shortage of descriptors);
    // false when none is held.
    bool evictOldest();

    int count() const { return int(m_entries.size()); }
    int countOf(const QByteArray &sourceKey) const { return m_countBySource.value(sourceKey); }
    qint64 refusedCount() const { return m_refusedCount; }
    qint64 evictedCount() const { return m_evictedCount; }

private:
    struct Entry
    {
        quint64 age = 0;
        QByteArray sourceKey;
    };

    void remove(QObject *connection);

    Limits m_limits;
    Evict m_evict;
    QHash<QObject *, Entry> m_entries;
    // Oldest first.
    std::map<quint64, QObject *> m_byAge;
    QHash<QByteArray, int> m_countBySource;
    quint64 m_nextAge = 0;
    qint64 m_refusedCount = 0;
    qint64 m_evictedCount = 0;
};
