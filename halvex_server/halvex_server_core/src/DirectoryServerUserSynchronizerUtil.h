#pragma once

#include "LdapAttribute.h"

#include "users/UserProperties.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace engine {
class Engine;
}

namespace persistent_data_entities {
class User;
}

namespace halvex_server_core {

// Turns one directory entry into a local user: creates the user when the name
// is new (Active, marked as from the directory), otherwise refreshes its
// details and password, writing only what differs and never touching its
// status; keeps the user's picture in line with the mapped picture attribute.
// Which attribute feeds which field is the stored directory field mapping; a
// mapped attribute the entry lacks clears its field. Made for one sync().
class DirectoryServerUserSynchronizerUtil
{
public:
    // userName: the directory's value, lower-cased by the caller.
    // passwordSha1: the password's SHA-1 form (User::passwordHashFromPassword);
    // empty keeps the stored password of an existing user.
    // storedFormOfSha1: the text to store for passwordSha1 when the caller
    // has made it already, off the main thread: the user's stored hash while
    // that still matches (a fresh salt would be a change, which ends the
    // user's sessions), else UserPassword::storedFormOfSha1(passwordSha1).
    // Empty to have it made here (the slow hash, on the calling thread).
    DirectoryServerUserSynchronizerUtil(engine::Engine *engine, const QString &userName,
                                        const QString &passwordSha1,
                                        const QList<LdapAttribute> &ldapAttributes,
                                        const QString &storedFormOfSha1 = QString());

    // False, with a warning and nothing written, when the user name is not
    // 1 to 128 printable ASCII characters.
    bool sync();

    // What a search must ask for: the user-name attribute, then every
    // non-empty mapped name in key order.
    static QStringList ldapAttributeNamesToRead(engine::Engine *engine);

private:
    void createOrUpdateUser();
    QString passwordHashToStore(const persistent_data_entities::User &user) const;
    QString storedFormOfSha1() const;
    void syncUserPicture();
    persistent_data_entities::UserProperties userPropertiesFromLdapAttributes() const;
    // Names compare ignoring ASCII case, as the server may spell them its way.
    LdapAttribute findLdapAttribute(const QString &name) const;

    engine::Engine *m_engine;
    QString m_userName;
    QString m_passwordSha1;
    QList<LdapAttribute> m_ldapAttributes;
    QString m_storedFormOfSha1;
};

} // namespace halvex_server_core
