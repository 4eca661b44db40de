/*
 * Builds a non-null picture from an account id, image bytes, properties and two UTC millisecond
 * times, and renders it as text.
 */
#include "users/UserPicture.h"

#include "prime/ToStringBuilder.h"

namespace persistent_data_entities {

// The only way to a picture that is not null; the default constructor keeps m_isNull true.
UserPicture::UserPicture(qint64 userId, const QByteArray &imageData,
                         const UserPictureProperties &properties, qint64 createdUtcMillis,
                         qint64 lastModifiedUtcMillis)
    : m_isNull(false)
    , m_userId(userId)
    , m_imageData(imageData)
    , m_properties(properties)
    , m_createdUtcMillis(createdUtcMillis)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

QString UserPicture::toString() const
{
    // The labels name the members, so the text mirrors the class layout.
    return ToStringBuilder(QStringLiteral("UserPicture"))
        .addBool("m_isNull", m_isNull)
        .addInt64("m_userId", m_userId)
        .addInt64("m_imageData.length()", m_imageData.length())
        .addString("m_properties.toString()", m_properties.toString())
        .addInt64("m_createdUtcMillis", m_createdUtcMillis)
        .addInt64("m_lastModifiedUtcMillis", m_lastModifiedUtcMillis)
        .toString();
}

} // namespace persistent_data_entities
