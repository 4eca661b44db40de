/*
 * Builds a user's intercom summary from four peer sets and prints it for logs. The constructor is
 * the only way to clear the null flag, so a default-constructed summary stays null. The printout
 * includes the null flag and user id, and nests each peer set's own text form under a label that
 * names the call that made it.
 */
#include "intercom/UserIntercomSummary.h"

#include "prime/ToStringBuilder.h"

namespace persistent_data_entities {

// Takes the four peer sets as given, so any ordering or duplicate removal has already happened in
// their constructors.
UserIntercomSummary::UserIntercomSummary(qint64 userId,
                                         const IntercomPeers &peersToReceiveAudioFrom,
                                         const IntercomPeers &peersToStreamAudioTo,
                                         const IntercomPeers &peersToReceiveCameraFrom,
                                         const IntercomPeers &peersToStreamCameraTo)
    : m_isNull(false)
    , m_userId(userId)
    , m_peersToReceiveAudioFrom(peersToReceiveAudioFrom)
    , m_peersToStreamAudioTo(peersToStreamAudioTo)
    , m_peersToReceiveCameraFrom(peersToReceiveCameraFrom)
    , m_peersToStreamCameraTo(peersToStreamCameraTo)
{
}

QString UserIntercomSummary::toString() const
{
    // The null flag is printed first, so a default summary can be told apart from a real one for
    // user 0 with empty peer sets.
    return ToStringBuilder(QStringLiteral("UserIntercomSummary"))
        .addBool("m_isNull", m_isNull)
        .addInt64("m_userId", m_userId)
        .addString("m_peersToReceiveAudioFrom.toString()", m_peersToReceiveAudioFrom.toString())
        .addString("m_peersToStreamAudioTo.toString()", m_peersToStreamAudioTo.toString())
        .addString("m_peersToReceiveCameraFrom.toString()", m_peersToReceiveCameraFrom.toString())
        .addString("m_peersToStreamCameraTo.toString()", m_peersToStreamCameraTo.toString())
        .toString();
}

} // namespace persistent_data_entities
