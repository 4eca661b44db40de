/*
 * Declares the self-registration settings value with its null state, defaults, comparison and blob
 * conversion.
 */
#pragma once

#include <QByteArray>
#include <QString>

namespace persistent_data_entities {

// Whether people may create their own accounts, and whether their e-mail
// address must be verified first.
class UserSelfRegistrationOptions
{
public:
    // Null, with both switches false.
    UserSelfRegistrationOptions() = default;
    UserSelfRegistrationOptions(bool isUserSelfRegistrationEnabled,
                                bool isEmailVerificationRequired);

    static const UserSelfRegistrationOptions &defaultOptions();

    bool isNull() const { return m_isNull; }
    bool isUserSelfRegistrationEnabled() const { return m_isUserSelfRegistrationEnabled; }
    bool isEmailVerificationRequired() const { return m_isEmailVerificationRequired; }

    // The defaulted comparison includes m_isNull, so a default-constructed object is not equal to
    // defaultOptions even though both switches are false.
    bool operator==(const UserSelfRegistrationOptions &other) const = default;

    static UserSelfRegistrationOptions fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    QString toString() const;

private:
    struct BlobEntries;

    // Only the two-argument constructor clears it; fromByteArray hands it to the field reader.
    bool m_isNull = true;
    bool m_isUserSelfRegistrationEnabled = false;
    bool m_isEmailVerificationRequired = false;
};

} // namespace persistent_data_entities
