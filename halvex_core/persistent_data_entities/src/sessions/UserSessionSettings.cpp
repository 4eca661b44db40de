/*
 * Converts the three echo switches to and from an argument list of booleans in a fixed order:
 * voice, screen sharing, video. Reading accepts two or more entries, and any failure gives the
 * null form.
 */
#include "sessions/UserSessionSettings.h"

#include "prime/ToStringBuilder.h"
#include "serialization/ArgList.h"

#include <QDebug>

namespace persistent_data_entities {

UserSessionSettings::UserSessionSettings(bool isVoiceEchoEnabled, bool isScreenSharingEchoEnabled,
                                         bool isVideoEchoEnabled)
    : m_isNull(false)
    , m_isVoiceEchoEnabled(isVoiceEchoEnabled)
    , m_isScreenSharingEchoEnabled(isScreenSharingEchoEnabled)
    , m_isVideoEchoEnabled(isVideoEchoEnabled)
{
}

UserSessionSettings UserSessionSettings::fromByteArray(const QByteArray &bytes)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        QMessageLogger().critical() << "Cannot create ArgList from QByteArray";
        return {};
    }
    bool isVoiceEchoEnabled = false;
    bool isScreenSharingEchoEnabled = false;
    bool isVideoEchoEnabled = false;
    // The && chain stops at the first bad entry. The third entry is read only when present, so
    // [true, false] gives voice on, screen sharing off and video off. Entries past the third are
    // not looked at.
    const bool readable = args.getBool(0, &isVoiceEchoEnabled)
        && args.getBool(1, &isScreenSharingEchoEnabled)
        && (args.count() < 3 || args.getBool(2, &isVideoEchoEnabled));
    if (!readable) {
        QMessageLogger().critical() << "Wrong args:" << args.toStringExcerpt();
        return {};
    }
    return UserSessionSettings(isVoiceEchoEnabled, isScreenSharingEchoEnabled, isVideoEchoEnabled);
}

QByteArray UserSessionSettings::toByteArray() const
{
    ArgList args;
    // Always three entries, so what is written is always read back with all three switches; the
    // null flag is not stored.
    args.appendBool(m_isVoiceEchoEnabled);
    args.appendBool(m_isScreenSharingEchoEnabled);
    args.appendBool(m_isVideoEchoEnabled);
    return args.toByteArray();
}

QString UserSessionSettings::toString() const
{
    return ToStringBuilder(QStringLiteral("UserSessionSettings"))
        .addBool("m_isNull", m_isNull)
        .addBool("m_isVoiceEchoEnabled", m_isVoiceEchoEnabled)
        .addBool("m_isScreenSharingEchoEnabled", m_isScreenSharingEchoEnabled)
        .addBool("m_isVideoEchoEnabled", m_isVideoEchoEnabled)
        .toString();
}

} // namespace persistent_data_entities
