/*
 * Builds one local user from one directory entry. sync() checks the name, then createOrUpdateUser
 * fills the properties through the two key-to-setter tables and picks the password hash, writing
 * only on a difference; syncUserPicture then compares the picture bytes. The user is looked up
 * again at each step, so the picture step finds a user created just before. The static
 * ldapAttributeNamesToRead builds the attribute list a search needs, from the same stored field
 * mapping.
 */
#include "DirectoryServerUserSynchronizerUtil.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserPictureEngine.h"
#include "input_validators/UserNameInputValidator.h"
#include "prime/Clock.h"
#include "server_properties/DirectoryServerOptions.h"
#include "users/User.h"
#include "users/UserPassword.h"
#include "users/UserPicture.h"

#include <QDate>
#include <QDebug>

#include <array>

namespace halvex_server_core {

using persistent_data_entities::DirectoryServerOptions;
using persistent_data_entities::User;
using persistent_data_entities::UserPassword;
using persistent_data_entities::UserPicture;
using persistent_data_entities::UserPictureProperties;
using persistent_data_entities::UserProperties;
using persistent_data_entities::UserPropertyKey;
using persistent_data_entities::UserStatus;

namespace {

// Pairs a property key with the UserProperties setter it feeds, so one loop can fill every such
// field through the member pointer.
struct TextField
{
    UserPropertyKey::Value key;
    void (UserProperties::*set)(const QString &);
};

struct ListField
{
    UserPropertyKey::Value key;
    void (UserProperties::*set)(const QStringList &);
};

// Fields of one text: the first value, or empty.
constexpr std::array<TextField, 8> kTextFields = {{
    {UserPropertyKey::Title, &UserProperties::setTitle},
    {UserPropertyKey::FirstName, &UserProperties::setFirstName},
    {UserPropertyKey::MiddleName, &UserProperties::setMiddleName},
    {UserPropertyKey::LastName, &UserProperties::setLastName},
    {UserPropertyKey::Nickname, &UserProperties::setNickname},
    {UserPropertyKey::JobTitle, &UserProperties::setJobTitle},
    {UserPropertyKey::JobDepartment, &UserProperties::setJobDepartment},
    {UserPropertyKey::JobDescription, &UserProperties::setJobDescription},
}};

// Fields of many texts: every value, in order.
constexpr std::array<ListField, 3> kListFields = {{
    {UserPropertyKey::PhoneNumbers, &UserProperties::setPhoneNumbers},
    {UserPropertyKey::SocialProfileUrls, &UserProperties::setSocialProfileUrls},
    {UserPropertyKey::PostalAddresses, &UserProperties::setPostalAddresses},
}};

// ISO 8601, then RFC 2822, then the date digits of a directory time stamp
// ("19800314120000Z"); kept even when still not a valid date.
QDate dateFromLdapValue(const QByteArray &value)
{
    // "1980-03-14" passes as ISO. "19800314120000Z" fails both ISO and RFC 2822; its first eight
    // characters "19800314" then give 14 March 1980.
    const QString text = QString::fromUtf8(value);
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        date = QDate::fromString(text, Qt::RFC2822Date);
    if (!date.isValid())
        date = QDate::fromString(QString::fromUtf8(value.left(8)), QStringLiteral("yyyyMMdd"));
    return date;
}

qint64 nowUtcMillis()
{
    return Clock::current().utcMillis();
}

} // namespace

DirectoryServerUserSynchronizerUtil::DirectoryServerUserSynchronizerUtil(
    engine::Engine *engine, const QString &userName, const QString &passwordSha1,
    const QList<LdapAttribute> &ldapAttributes, const QString &storedFormOfSha1)
    : m_engine(engine)
    , m_userName(userName)
    , m_passwordSha1(passwordSha1)
    , m_ldapAttributes(ldapAttributes)
    , m_storedFormOfSha1(storedFormOfSha1)
{
}

QStringList DirectoryServerUserSynchronizerUtil::ldapAttributeNamesToRead(engine::Engine *engine)
{
    const DirectoryServerOptions options = engine->serverPropertyEngine()->directoryServerOptions();
    // The user-name attribute is always asked for, even when no field maps it.
    QStringList names = {options.attrNameForUserAuth()};
    for (const UserPropertyKey key : UserPropertyKey::allValues()) {
        const QString name = options.fieldMapping().attributeName(key);
        // An empty name means the key is unmapped and is not requested.
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

bool DirectoryServerUserSynchronizerUtil::sync()
{
    // The name is checked before anything is read or written.
    if (!UserNameInputValidator(nullptr).validate(m_userName).isValid()) {
        qWarning().noquote() << "Can't synchronize User from Directory Server due to unsupported "
                                "Halvex user name (validation failure), userName: "
                + m_userName;
        return false;
    }
    // The user is written first, so the picture step can find its id.
    createOrUpdateUser();
    syncUserPicture();
    return true;
}

LdapAttribute DirectoryServerUserSynchronizerUtil::findLdapAttribute(const QString &name) const
{
    for (const LdapAttribute &attribute : m_ldapAttributes) {
        // The first attribute whose name matches is returned; later duplicates are ignored.
        if (ldapAttributeNamesEqual(attribute.name(), name))
            return attribute;
    }
    // A missing attribute gives a default-constructed LdapAttribute rather than a failure, so
    // callers simply read no values.
    return {};
}

UserProperties DirectoryServerUserSynchronizerUtil::userPropertiesFromLdapAttributes() const
{
    const DirectoryServerOptions options
        = m_engine->serverPropertyEngine()->directoryServerOptions();
    const User user = m_engine->userEngine()->findUserByUserName(m_userName);
    // Starting from the stored properties keeps every unmapped field and flag, such as the
    // from-directory mark, as it was.
    UserProperties properties = user.isNull() ? UserProperties() : user.properties();
    // Returns false for an unmapped key, leaving its field alone. A mapped key returns true even
    // when the entry lacks the attribute, so that field is overwritten.
    const auto valuesOf = [&](UserPropertyKey key, QList<QByteArray> *values) {
        const QString name = options.fieldMapping().attributeName(key);
        if (name.isEmpty())
            return false;
        *values = findLdapAttribute(name).values();
        return true;
    };
    QList<QByteArray> values;
    for (const TextField &field : kTextFields) {
        if (valuesOf(field.key, &values))
            (properties.*field.set)(QString::fromUtf8(values.value(0)));
    }
    for (const ListField &field : kListFields) {
        if (valuesOf(field.key, &values))
            (properties.*field.set)(ldapValuesToStrings(values));
    }
    if (valuesOf(UserPropertyKey::DateOfBirth, &values))
        properties.setDateOfBirth(dateFromLdapValue(values.value(0)));
    // Only the first address is kept.
    if (valuesOf(UserPropertyKey::EmailAddresses, &values))
        properties.setEmailAddress(QString::fromUtf8(values.value(0)));
    return properties;
}

void DirectoryServerUserSynchronizerUtil::createOrUpdateUser()
{
    engine::UserEngine *userEngine = m_engine->userEngine();
    const User user = userEngine->findUserByUserName(m_userName);
    // A new user gets the next user id, is not an admin, and has its created and modified times
    // both set to now.
    if (user.isNull()) {
        qInfo().noquote() << "Creating User from Directory Server, userName: " + m_userName;
        UserProperties properties = userPropertiesFromLdapAttributes();
        properties.setUserFromDirectoryServer(true);
        const qint64 now = nowUtcMillis();
        userEngine->createUser(User(userEngine->nextUserId(), m_userName,
                                    passwordHashToStore(user), UserStatus::Active, false,
                                    properties, now, now));
        return;
    }
    const UserProperties properties = userPropertiesFromLdapAttributes();
    const QString passwordHash = passwordHashToStore(user);
    // Skipping an identical user avoids an update on every run for every unchanged user.
    if (user.passwordHash() == passwordHash && user.properties() == properties)
        return;
    // The stored status is kept, so a suspended user is not reactivated by the directory.
    userEngine->updateUser(User(user.userId(), user.userName(), passwordHash, user.status(),
                                user.isAdmin(), properties, user.createdUtcMillis(),
                                nowUtcMillis()));
}

// A stored hash that still matches is kept: a fresh salt would be a change,
// and a changed password hash ends the user's sessions.
QString DirectoryServerUserSynchronizerUtil::passwordHashToStore(const User &user) const
{
    // The order of the checks: new user, then no SHA-1 given, then a form the caller prepared,
    // then a stored hash that still matches, and finally a fresh hash.
    if (user.isNull())
        return storedFormOfSha1();
    if (m_passwordSha1.isEmpty())
        return user.passwordHash();
    if (!m_storedFormOfSha1.isEmpty())
        return m_storedFormOfSha1;
    if (UserPassword::matchesSha1(m_passwordSha1, user.passwordHash()))
        return user.passwordHash();
    return storedFormOfSha1();
}

QString DirectoryServerUserSynchronizerUtil::storedFormOfSha1() const
{
    // When the caller gave no stored form, the slow hash is made here, on the calling thread.
    return m_storedFormOfSha1.isEmpty() ? UserPassword::storedFormOfSha1(m_passwordSha1)
                                        : m_storedFormOfSha1;
}

void DirectoryServerUserSynchronizerUtil::syncUserPicture()
{
    const QString attributeName
        = m_engine->serverPropertyEngine()->directoryServerOptions().fieldMapping().attributeName(
            UserPropertyKey::UserAvatar);
    // With no mapped picture attribute the user's picture is left as it is.
    if (attributeName.isEmpty())
        return;
    // Looked up again, since createOrUpdateUser may have just created the user.
    const User user = m_engine->userEngine()->findUserByUserName(m_userName);
    const QByteArray imageData = findLdapAttribute(attributeName).values().value(0);
    engine::UserPictureEngine *pictureEngine = m_engine->userPictureEngine();
    const UserPicture stored = pictureEngine->findUserPictureByUserId(user.userId());
    // Deleting emits its event even when there is nothing to delete.
    if (imageData.isEmpty()) {
        if (!stored.isNull())
            pictureEngine->deleteUserPicture(user.userId());
        return;
    }
    // Same bytes, so nothing is written.
    if (stored.imageData() == imageData)
        return;
    const qint64 now = nowUtcMillis();
    // The picture is stored with default picture properties and created and modified times of now.
    pictureEngine->setUserPicture(
        UserPicture(user.userId(), imageData, UserPictureProperties(), now, now));
}

} // namespace halvex_server_core
