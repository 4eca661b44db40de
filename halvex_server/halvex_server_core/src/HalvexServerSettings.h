#pragma once

#include "LoginThrottleLimits.h"
#include "PortAdmissionLimits.h"
#include "PushServiceSettings.h"
#include "VerificationCodeSourceLimits.h"

#include "TcpConnectionLimits.h"

#include "prime/HostPort.h"

#include <QString>

namespace halvex_server_core {

// What the server takes from the command line.
class HalvexServerSettings
{
public:
    HalvexServerSettings(const HostPort &listenHostPort, bool isCloudModeEnabled,
                         const QString &attachmentsDirPath, int webApiSessionTimeoutInSec,
                         int mobileSessionTimeoutInSec);

    // Its host is an IP address (a name is resolved before, at start), which
    // the TCP listener and the UDP relay bind.
    const HostPort &listenHostPort() const { return m_listenHostPort; }
    bool isCloudModeEnabled() const { return m_isCloudModeEnabled; }
    const QString &attachmentsDirPath() const { return m_attachmentsDirPath; }
    int webApiSessionTimeoutInSec() const { return m_webApiSessionTimeoutInSec; }
    int mobileSessionTimeoutInSec() const { return m_mobileSessionTimeoutInSec; }
    // Where pushes go; by default nowhere, so nothing leaves the server.
    const PushServiceSettings &pushServiceSettings() const { return m_pushServiceSettings; }
    void setPushServiceSettings(const PushServiceSettings &settings)
    {
        m_pushServiceSettings = settings;
    }
    // What one requester may take of the e-mail verification codes.
    const VerificationCodeSourceLimits &verificationCodeSourceLimits() const
    {
        return m_verificationCodeSourceLimits;
    }
    void setVerificationCodeSourceLimits(const VerificationCodeSourceLimits &limits)
    {
        m_verificationCodeSourceLimits = limits;
    }
    // What the port may hold in memory for its peers together: the Web
    // face's request bodies and unsent WebSocket frames, the binary
    // connections' frames under way and answers waiting for their readers;
    // 0 for MemoryBudget::defaultLimitBytes.
    qint64 webMemoryBudgetBytes() const { return m_webMemoryBudgetBytes; }
    void setWebMemoryBudgetBytes(qint64 bytes) { m_webMemoryBudgetBytes = bytes; }
    // What a client of the binary protocol may take of the server.
    const tcp_connection::TcpConnectionLimits &tcpConnectionLimits() const
    {
        return m_tcpConnectionLimits;
    }
    void setTcpConnectionLimits(const tcp_connection::TcpConnectionLimits &limits)
    {
        m_tcpConnectionLimits = limits;
    }
    // How many wrong passwords one source may try for one user name.
    const LoginThrottleLimits &loginThrottleLimits() const { return m_loginThrottleLimits; }
    void setLoginThrottleLimits(const LoginThrottleLimits &limits) { m_loginThrottleLimits = limits; }
    // How many connections that have not logged in yet the port keeps.
    const PortAdmissionLimits &portAdmissionLimits() const { return m_portAdmissionLimits; }
    void setPortAdmissionLimits(const PortAdmissionLimits &limits) { m_portAdmissionLimits = limits; }

private:
    HostPort m_listenHostPort;
    bool m_isCloudModeEnabled;
    QString m_attachmentsDirPath;
    int m_webApiSessionTimeoutInSec;
    int m_mobileSessionTimeoutInSec;
    PushServiceSettings m_pushServiceSettings;
    VerificationCodeSourceLimits m_verificationCodeSourceLimits;
    qint64 m_webMemoryBudgetBytes = 0;
    tcp_connection::TcpConnectionLimits m_tcpConnectionLimits;
    LoginThrottleLimits m_loginThrottleLimits;
    PortAdmissionLimits m_portAdmissionLimits;
};

} // namespace halvex_server_core
