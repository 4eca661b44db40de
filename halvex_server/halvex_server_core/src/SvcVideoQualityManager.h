#pragma once

#include "SvcFrameRecord.h"
#include "SvcReceiverStatistics.h"

#include <QList>
#include <QObject>

#include <optional>

class GreenTimer;

namespace client_server_protocol {
class SvcVideoFrameEvent;
}

namespace persistent_data_entities {
class SvcVideoFrame;
}

namespace halvex_server_core {

class UserSession;

// Decides, for one receiving session, how many layers (1 to 3) of each
// sender's scalable video it gets. It numbers the events it produces, keeps
// each until the receiver confirms it, and from the confirmations judges
// whether the receiver keeps up: falling behind lowers the stream with the
// most layers (at most once per 2.5 s); 20 s without trouble raise the one
// with the fewest. A session makes its own on first use; main thread only.
class SvcVideoQualityManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxPendingDeliveries = 40;
    static constexpr qint64 minMillisBetweenDowngrades = 2500;
    static constexpr qint64 quietMillisBeforeUpgrade = 20000;
    static constexpr double congestionRatio = 0.08;
    static constexpr qint64 staleStreamSweepMillis = 30000;

    // Times the first downgrade and upgrade from watchedSinceMillis (on the
    // monotonic clock) as if it had watched since then: the session's
    // creation, however late the first frame comes.
    SvcVideoQualityManager(qint64 watchedSinceMillis, QObject *parent);

    // No event while 40 events wait for confirmation.
    std::optional<client_server_protocol::SvcVideoFrameEvent>
    createFrameEventFor(const UserSession *sender, const persistent_data_entities::SvcVideoFrame &frame);
    void onFrameConfirmed(qint64 svcVideoFrameEventId, qint64 clientUtcTimestampInMillis);

    // The current level of the sender's live stream, 0 when there is none.
    int levelOf(const QByteArray &senderUserSessionId) const;
    int pendingDeliveryCount() const { return int(m_pendingDeliveries.size()); }

private:
    SvcReceiverStatistics &streamFor(const QByteArray &senderUserSessionId);
    SvcReceiverStatistics *aliveStreamOf(const QByteArray &senderUserSessionId);
    void downgrade();
    void upgrade();
    void removeStaleStreams();
    static qint64 now();

    qint64 m_nextEventId = 1;
    QList<SvcFrameRecord> m_pendingDeliveries;
    QList<SvcReceiverStatistics> m_streams;
    qint64 m_lastDowngradeMillis;
    qint64 m_lastUpgradeMillis;
    qint64 m_lastCongestionMillis;
    GreenTimer *m_staleStreamTimer = nullptr;
};

} // namespace halvex_server_core
