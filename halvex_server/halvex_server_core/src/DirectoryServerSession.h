#pragma once

#include "LdapAttribute.h"
#include "LdapEntry.h"

#include <QList>
#include <QObject>
#include <QString>

class LdapClient;

namespace engine {
class Engine;
}

namespace halvex_server_core {

// One connection to the configured directory server that binds with one DN
// and password as soon as it is connected and logs each step. Its owner
// follows ldapClient()'s stateChanged; the session never retries and never
// deletes itself. It can carry the attributes of the entry it was opened for.
class DirectoryServerSession : public QObject
{
    Q_OBJECT

public:
    // Connects at once to the host, port and TLS choice of the stored
    // directory options.
    DirectoryServerSession(engine::Engine *engine, const QString &dn, const QString &password,
                           QObject *parent);

    // Whether entry can stand for a user. One with an empty DN (a server's
    // root entry, or a forged one) cannot: binding as it would be anonymous.
    // It is skipped with a warning.
    static bool isUserEntry(const LdapEntry &entry);

    LdapClient *ldapClient() const { return m_ldapClient; }
    const QList<LdapAttribute> &ldapAttributes() const { return m_ldapAttributes; }
    void setLdapAttributes(const QList<LdapAttribute> &attributes)
    {
        m_ldapAttributes = attributes;
    }

private:
    void onClientStateChanged();

    engine::Engine *m_engine;
    QString m_dn;
    QString m_password;
    LdapClient *m_ldapClient;
    QList<LdapAttribute> m_ldapAttributes;
};

} // namespace halvex_server_core
