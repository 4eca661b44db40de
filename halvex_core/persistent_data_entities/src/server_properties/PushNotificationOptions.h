#pragma once

#include <QByteArray>
#include <QString>

namespace persistent_data_entities {

// Whether the server sends push notifications to phones.
class PushNotificationOptions
{
public:
    PushNotificationOptions() = default;
    explicit PushNotificationOptions(bool isPushNotificationsEnabled);

    // Push notifications are on until an administrator turns them off.
    static const PushNotificationOptions &defaultOptions();

    bool isNull() const { return m_isNull; }
    bool isPushNotificationsEnabled() const { return m_isPushNotificationsEnabled; }

    bool operator==(const PushNotificationOptions &other) const = default;

    static PushNotificationOptions fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    QString toString() const;

private:
    struct BlobEntries;

    bool m_isNull = true;
    bool m_isPushNotificationsEnabled = false;
};

} // namespace persistent_data_entities
