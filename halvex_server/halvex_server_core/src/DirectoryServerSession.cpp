/*
 * Opens an LDAP client to the host, port and SSL choice of the stored directory options and binds
 * with the constructor's DN and password once the client reports Connected; every other state is
 * only logged. isUserEntry is a static check that callers apply to search entries before treating
 * them as users.
 */
#include "DirectoryServerSession.h"

#include "LdapClient.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "server_properties/DirectoryServerOptions.h"

#include <QDebug>

namespace halvex_server_core {

DirectoryServerSession::DirectoryServerSession(engine::Engine *engine, const QString &dn,
                                               const QString &password, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_dn(dn)
    , m_password(password)
    , m_ldapClient(LdapClient::create(this))
{
    // Hooked up before connect() is called, so no state change of the new connection is missed.
    connect(m_ldapClient, &LdapClient::stateChanged, this,
            &DirectoryServerSession::onClientStateChanged);
    const persistent_data_entities::DirectoryServerOptions options
        = m_engine->serverPropertyEngine()->directoryServerOptions();
    m_ldapClient->connect(options.hostPort().host(), options.hostPort().port(),
                          options.isSslEnabled());
}

bool DirectoryServerSession::isUserEntry(const LdapEntry &entry)
{
    // Any entry whose DN is not empty passes, with no further check of its contents.
    if (!entry.hasEmptyDn())
        return true;
    qWarning() << "Skipping Directory Server entry with an empty DN";
    return false;
}

void DirectoryServerSession::onClientStateChanged()
{
    switch (m_ldapClient->state()) {
    case LdapClient::Connected:
        qDebug().noquote() << "Directory Server binding, DN: " + m_dn;
        // The outcome of the bind comes back through this same slot as Bound or BindFailed.
        m_ldapClient->bind(m_dn, m_password);
        break;
    case LdapClient::Bound:
        qDebug().noquote() << "Directory Server binding success, DN: " + m_dn;
        break;
    case LdapClient::BindFailed:
        qWarning().noquote() << "Directory Server binding failure, DN: " + m_dn;
        break;
    // Both states are only logged here; reacting to them is left to whoever follows the client.
    case LdapClient::Disconnected:
    case LdapClient::Error:
        qDebug().noquote() << "Directory Server communication failure, DN: " + m_dn;
        break;
    }
}

} // namespace halvex_server_core

#include "moc_DirectoryServerSession.cpp"
