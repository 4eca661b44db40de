/*
 * Declares a per-user record of four peer sets: audio in, audio out, camera in and camera out.
 * Each value is immutable once built. A default instance is null, and only the full constructor
 * makes one real. Defaulted equality compares every field, the null flag included.
 */
#pragma once

#include "intercom/IntercomPeers.h"

namespace persistent_data_entities {

// For one user, the intercom rooms through which he currently receives or
// sends audio and camera video.
class UserIntercomSummary
{
public:
    // Null, with user id 0 and four empty peer sets.
    UserIntercomSummary() = default;
    UserIntercomSummary(qint64 userId, const IntercomPeers &peersToReceiveAudioFrom,
                        const IntercomPeers &peersToStreamAudioTo,
                        const IntercomPeers &peersToReceiveCameraFrom,
                        const IntercomPeers &peersToStreamCameraTo);

    // Check this before trusting the other getters, because a null summary also reports user 0 and
    // no peers.
    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    const IntercomPeers &peersToReceiveAudioFrom() const { return m_peersToReceiveAudioFrom; }
    const IntercomPeers &peersToStreamAudioTo() const { return m_peersToStreamAudioTo; }
    const IntercomPeers &peersToReceiveCameraFrom() const { return m_peersToReceiveCameraFrom; }
    const IntercomPeers &peersToStreamCameraTo() const { return m_peersToStreamCameraTo; }

    // Because m_isNull takes part, a default summary is never equal to one built with user id 0
    // and four empty sets.
    bool operator==(const UserIntercomSummary &other) const = default;

    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    IntercomPeers m_peersToReceiveAudioFrom;
    IntercomPeers m_peersToStreamAudioTo;
    IntercomPeers m_peersToReceiveCameraFrom;
    IntercomPeers m_peersToStreamCameraTo;
};

} // namespace persistent_data_entities
