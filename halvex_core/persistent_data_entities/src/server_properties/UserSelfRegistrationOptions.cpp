/*
 * Holds two switches, whether self-registration is allowed and whether e-mail verification is
 * required, and converts them to and from a blob through the shared field list.
 */
#include "server_properties/UserSelfRegistrationOptions.h"

#include "prime/ToStringBuilder.h"
#include "record_conventions/ArgListFields.h"

namespace persistent_data_entities {

struct UserSelfRegistrationOptions::BlobEntries
{
    using O = UserSelfRegistrationOptions;
    // Enabled flag first, verification flag second; the reader and the writer share this order.
    static constexpr std::tuple fields {
        ArgListField {&O::m_isUserSelfRegistrationEnabled, BoolArg {}},
        ArgListField {&O::m_isEmailVerificationRequired, BoolArg {}},
    };
};

UserSelfRegistrationOptions::UserSelfRegistrationOptions(bool isUserSelfRegistrationEnabled,
                                                         bool isEmailVerificationRequired)
    : m_isNull(false)
    , m_isUserSelfRegistrationEnabled(isUserSelfRegistrationEnabled)
    , m_isEmailVerificationRequired(isEmailVerificationRequired)
{
}

const UserSelfRegistrationOptions &UserSelfRegistrationOptions::defaultOptions()
{
    // Built once on first call. Both switches are off, but unlike a default-constructed object it
    // is non-null.
    static const UserSelfRegistrationOptions options(false, false);
    return options;
}

UserSelfRegistrationOptions UserSelfRegistrationOptions::fromByteArray(const QByteArray &bytes)
{
    return readArgListFields(bytes, BlobEntries::fields, &UserSelfRegistrationOptions::m_isNull);
}

QByteArray UserSelfRegistrationOptions::toByteArray() const
{
    return writeArgListFields(*this, BlobEntries::fields);
}

QString UserSelfRegistrationOptions::toString() const
{
    // The null flag is shown as well, since a null object and the default options differ only in
    // m_isNull.
    return ToStringBuilder(QStringLiteral("UserSelfRegistrationOptions"))
        .addBool("m_isNull", m_isNull)
        .addBool("m_isUserSelfRegistrationEnabled", m_isUserSelfRegistrationEnabled)
        .addBool("m_isEmailVerificationRequired", m_isEmailVerificationRequired)
        .toString();
}

} // namespace persistent_data_entities
