/*
 * For one receiving session, keeps one SvcReceiverStatistics per sending session, a list of
 * deliveries waiting for confirmation, and three times that throttle level changes.
 * createFrameEventFor records a pending delivery and cuts the frame down to the stream's level.
 * onFrameConfirmed moves that record into its stream's window, then either downgrades or upgrades.
 * A timer made with the first stream sweeps stale streams every 30 s and stops when none are left.
 */
#include "SvcVideoQualityManager.h"

#include "UserSession.h"

#include "messages/calls/SvcVideoFrameEvent.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"

namespace halvex_server_core {

using client_server_protocol::SvcVideoFrameEvent;
using persistent_data_entities::SvcVideoFrame;
using persistent_data_entities::SvcVideoFrameLayer;

SvcVideoQualityManager::SvcVideoQualityManager(qint64 watchedSinceMillis, QObject *parent)
    : QObject(parent)
    , m_lastDowngradeMillis(watchedSinceMillis)
    , m_lastUpgradeMillis(watchedSinceMillis)
    , m_lastCongestionMillis(watchedSinceMillis)
{
}

// Throttling uses the monotonic clock. The sent times use UTC instead, to be set against the
// client's UTC confirmations.
qint64 SvcVideoQualityManager::now()
{
    return Clock::current().monotonicMillis();
}

std::optional<SvcVideoFrameEvent>
SvcVideoQualityManager::createFrameEventFor(const UserSession *sender, const SvcVideoFrame &frame)
{
    // The stream is found or made, and touched, even when the frame is then refused. So a sender
    // whose frames are all refused keeps an active stream.
    SvcReceiverStatistics &stream = streamFor(sender->userSessionId());
    // A full backlog counts as congestion. downgrade() records the congestion time even when its
    // 2.5 s throttle keeps it from lowering a level.
    if (m_pendingDeliveries.size() >= maxPendingDeliveries) {
        downgrade();
        return std::nullopt;
    }
    // A frame with fewer layers lowers the level to match until an upgrade. Example: level 3 and a
    // two-layer frame leave the stream at 2; a frame with no layers clamps it to 1.
    if (frame.layers().size() < stream.level())
        stream.setLevel(int(frame.layers().size()));
    const QList<SvcVideoFrameLayer> layers = frame.layers().mid(0, stream.level());
    // Only the forwarded layers are counted.
    qint32 byteCount = 0;
    for (const SvcVideoFrameLayer &layer : layers)
        byteCount += qint32(layer.data().size());
    // Ids start at 1 in each manager, so they are unique only within this receiving session.
    const qint64 eventId = m_nextEventId++;
    m_pendingDeliveries.append({sender->userSessionId(), eventId, Clock::current().utcMillis(), 0,
                                byteCount});
    return SvcVideoFrameEvent(eventId, sender->userId(),
                              SvcVideoFrame(frame.sequenceNumber(), frame.isKeyFrame(), layers,
                                            frame.originalSize()));
}

void SvcVideoQualityManager::onFrameConfirmed(qint64 svcVideoFrameEventId,
                                              qint64 clientUtcTimestampInMillis)
{
    const auto pending = std::find_if(
            m_pendingDeliveries.begin(), m_pendingDeliveries.end(),
            [=](const SvcFrameRecord &record) {
                return record.svcVideoFrameEventId == svcVideoFrameEventId;
            });
    if (pending == m_pendingDeliveries.end())
        return;
    // The record is copied before erase(), because the iterator is invalid afterwards.
    SvcFrameRecord delivery = *pending;
    m_pendingDeliveries.erase(pending);
    delivery.clientUtcTimestampInMillis = clientUtcTimestampInMillis;
    SvcReceiverStatistics *stream = aliveStreamOf(delivery.senderUserSessionId);
    // A confirmation for a stream that went stale is dropped, though its record has already left
    // the pending list.
    if (!stream)
        return;
    stream->addSample(delivery);
    // One active stream above 0.08 is enough for a downgrade. The downgrade then lowers the stream
    // with the most layers, which need not be the one that lagged.
    for (const SvcReceiverStatistics &candidate : std::as_const(m_streams)) {
        if (candidate.isActive() && candidate.delayGrowthRatio() > congestionRatio) {
            downgrade();
            return;
        }
    }
    // Reached only when no active stream is congested. upgrade() still applies its own 20 s waits.
    upgrade();
}

int SvcVideoQualityManager::levelOf(const QByteArray &senderUserSessionId) const
{
    for (const SvcReceiverStatistics &stream : m_streams) {
        if (stream.isActive() && stream.userSessionId() == senderUserSessionId)
            return stream.level();
    }
    return 0;
}

SvcReceiverStatistics *SvcVideoQualityManager::aliveStreamOf(const QByteArray &senderUserSessionId)
{
    for (SvcReceiverStatistics &stream : m_streams) {
        if (stream.isActive() && stream.userSessionId() == senderUserSessionId)
            return &stream;
    }
    return nullptr;
}

SvcReceiverStatistics &SvcVideoQualityManager::streamFor(const QByteArray &senderUserSessionId)
{
    SvcReceiverStatistics *stream = aliveStreamOf(senderUserSessionId);
    if (!stream) {
        // A stale stream of the same sender is not revived: a new one starts
        // at full quality.
        m_streams.append(SvcReceiverStatistics(senderUserSessionId));
        // The reference points into m_streams and holds only until that list is next changed.
        stream = &m_streams.last();
    }
    stream->touch();
    // Made with the first stream: most sessions never receive video.
    if (!m_staleStreamTimer) {
        m_staleStreamTimer = new GreenTimer(this);
        m_staleStreamTimer->setInterval(staleStreamSweepMillis);
        connect(m_staleStreamTimer, &GreenTimer::timeout, this,
                &SvcVideoQualityManager::removeStaleStreams);
    }
    if (!m_staleStreamTimer->isActive())
        m_staleStreamTimer->start();
    return *stream;
}

void SvcVideoQualityManager::downgrade()
{
    const qint64 current = now();
    m_lastCongestionMillis = current;
    // The congestion time is set first, so even a throttled downgrade puts off the next upgrade by
    // 20 s.
    if (current - m_lastDowngradeMillis < minMillisBetweenDowngrades)
        return;
    SvcReceiverStatistics *heaviest = nullptr;
    for (SvcReceiverStatistics &stream : m_streams) {
        // On a tie the earliest stream in the list is chosen, since only a strictly higher level
        // replaces it. If every stream is at level 1, nothing changes and the downgrade time is
        // not reset.
        if (stream.isActive() && stream.level() > 1
            && (!heaviest || stream.level() > heaviest->level()))
            heaviest = &stream;
    }
    if (!heaviest)
        return;
    heaviest->setLevel(heaviest->level() - 1);
    m_lastDowngradeMillis = current;
}

void SvcVideoQualityManager::upgrade()
{
    const qint64 current = now();
    // Both waits must be over. Example: congestion at 30 s and the last upgrade at 5 s allow the
    // next upgrade from 50 s on.
    if (current - m_lastUpgradeMillis < quietMillisBeforeUpgrade
        || current - m_lastCongestionMillis < quietMillisBeforeUpgrade)
        return;
    SvcReceiverStatistics *lightest = nullptr;
    for (SvcReceiverStatistics &stream : m_streams) {
        // On a tie the earliest stream at the lowest level below 3 is raised.
        if (stream.isActive() && stream.level() < 3
            && (!lightest || stream.level() < lightest->level()))
            lightest = &stream;
    }
    if (!lightest)
        return;
    lightest->setLevel(lightest->level() + 1);
    m_lastUpgradeMillis = current;
}

void SvcVideoQualityManager::removeStaleStreams()
{
    m_streams.removeIf([](const SvcReceiverStatistics &stream) { return stream.isStale(); });
    // Only the sweep stops the timer. streamFor() starts it again with the next frame.
    if (m_streams.isEmpty())
        m_staleStreamTimer->stop();
}

} // namespace halvex_server_core

#include "moc_SvcVideoQualityManager.cpp"
