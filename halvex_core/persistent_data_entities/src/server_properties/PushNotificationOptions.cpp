/*
 * Holds the server's single push-notification switch and converts it to and from a stored blob.
 * The BlobEntries field list drives both fromByteArray and toByteArray, and toString shows both
 * flags.
 */
#include "server_properties/PushNotificationOptions.h"

#include "prime/ToStringBuilder.h"
#include "record_conventions/ArgListFields.h"

namespace persistent_data_entities {

struct PushNotificationOptions::BlobEntries
{
    using O = PushNotificationOptions;
    // Reader and writer share this tuple, so changing its entries changes the layout of blobs
    // already stored.
    static constexpr std::tuple fields {
        ArgListField {&O::m_isPushNotificationsEnabled, BoolArg {}}};
};

PushNotificationOptions::PushNotificationOptions(bool isPushNotificationsEnabled)
    : m_isNull(false)
    , m_isPushNotificationsEnabled(isPushNotificationsEnabled)
{
}

const PushNotificationOptions &PushNotificationOptions::defaultOptions()
{
    // Built once on first call. Unlike a default-constructed object, it is non-null and enabled.
    static const PushNotificationOptions options(true);
    return options;
}

PushNotificationOptions PushNotificationOptions::fromByteArray(const QByteArray &bytes)
{
    return readArgListFields(bytes, BlobEntries::fields, &PushNotificationOptions::m_isNull);
}

QByteArray PushNotificationOptions::toByteArray() const
{
    return writeArgListFields(*this, BlobEntries::fields);
}

QString PushNotificationOptions::toString() const
{
    return ToStringBuilder(QStringLiteral("PushNotificationOptions"))
        .addBool("m_isNull", m_isNull)
        .addBool("m_isPushNotificationsEnabled", m_isPushNotificationsEnabled)
        .toString();
}

} // namespace persistent_data_entities
