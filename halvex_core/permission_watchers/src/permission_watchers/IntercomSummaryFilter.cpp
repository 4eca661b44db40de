/*
 * Filters each of a summary's four intercom peer lists through the watcher of the matching right.
 * A throwaway watcher is built for every room id and only the rooms it grants are kept, then the
 * summary is rebuilt for the same user.
 */
#include "permission_watchers/IntercomSummaryFilter.h"

#include "permission_watchers/IntercomListenPermissionWatcher.h"
#include "permission_watchers/IntercomStreamVideoPermissionWatcher.h"
#include "permission_watchers/IntercomTalkPermissionWatcher.h"
#include "permission_watchers/IntercomWatchVideoPermissionWatcher.h"

using namespace persistent_data_entities;

namespace permission_watchers {

namespace {

// The room ids of the list, in list order, for which the watcher grants.
template<typename Watcher>
IntercomPeers grantedPeers(const IntercomPeers &peers, qint64 userId, engine::Engine *engine)
{
    QList<qint64> roomIds;
    for (qint64 roomId : peers.roomIds()) {
        // The watcher evaluates inside its constructor, so permission() is current at once;
        // without a parent it is destroyed at the end of the iteration.
        if (Watcher(roomId, userId, engine, nullptr).permission().isGranted())
            roomIds.append(roomId);
    }
    return IntercomPeers(roomIds);
}

} // namespace

UserIntercomSummary filterIntercomRequestByPermissions(const UserIntercomSummary &summary,
                                                       engine::Engine *engine)
{
    // Null input gives back a default-constructed summary.
    if (summary.isNull())
        return {};
    const qint64 userId = summary.userId();
    const IntercomPeers receiveAudio = grantedPeers<IntercomListenPermissionWatcher>(
        summary.peersToReceiveAudioFrom(), userId, engine);
    const IntercomPeers streamAudio = grantedPeers<IntercomTalkPermissionWatcher>(
        summary.peersToStreamAudioTo(), userId, engine);
    const IntercomPeers receiveCamera = grantedPeers<IntercomWatchVideoPermissionWatcher>(
        summary.peersToReceiveCameraFrom(), userId, engine);
    const IntercomPeers streamCamera = grantedPeers<IntercomStreamVideoPermissionWatcher>(
        summary.peersToStreamCameraTo(), userId, engine);
    // Argument order is receive audio, stream audio, receive camera, stream camera.
    return UserIntercomSummary(userId, receiveAudio, streamAudio, receiveCamera, streamCamera);
}

} // namespace permission_watchers
