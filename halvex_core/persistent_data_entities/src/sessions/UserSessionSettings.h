#pragma once

#include <QByteArray>
#include <QString>

namespace persistent_data_entities {

// The echo switches that a client sets for its own session.
class UserSessionSettings
{
public:
    UserSessionSettings() = default;
    UserSessionSettings(bool isVoiceEchoEnabled, bool isScreenSharingEchoEnabled,
                        bool isVideoEchoEnabled);

    bool isNull() const { return m_isNull; }
    bool isVoiceEchoEnabled() const { return m_isVoiceEchoEnabled; }
    bool isScreenSharingEchoEnabled() const { return m_isScreenSharingEchoEnabled; }
    bool isVideoEchoEnabled() const { return m_isVideoEchoEnabled; }

    bool operator==(const UserSessionSettings &other) const = default;

    // Older clients send two switches; the video echo is then off.
    static UserSessionSettings fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    QString toString() const;

private:
    bool m_isNull = true;
    bool m_isVoiceEchoEnabled = false;
    bool m_isScreenSharingEchoEnabled = false;
    bool m_isVideoEchoEnabled = false;
};

} // namespace persistent_data_entities
