/*
 * Stores the command-line values as given, without checking them. The push, verification and limit
 * settings keep their defaults until their setters are called, and the memory budget stays 0.
 */
#include "HalvexServerSettings.h"

namespace halvex_server_core {

HalvexServerSettings::HalvexServerSettings(const HostPort &listenHostPort, bool isCloudModeEnabled,
                                           const QString &attachmentsDirPath,
                                           int webApiSessionTimeoutInSec,
                                           int mobileSessionTimeoutInSec)
    : m_listenHostPort(listenHostPort)
    , m_isCloudModeEnabled(isCloudModeEnabled)
    , m_attachmentsDirPath(attachmentsDirPath)
    , m_webApiSessionTimeoutInSec(webApiSessionTimeoutInSec)
    , m_mobileSessionTimeoutInSec(mobileSessionTimeoutInSec)
{
}

} // namespace halvex_server_core
