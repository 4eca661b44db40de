/*
 * Test helper that appends the client's state to a list on each stateChanged, so a test can check
 * the whole sequence of states afterward.
 */
#pragma once

#include "LdapClient.h"

#include <QList>
#include <QObject>

// Records every state a client reports, in order.
class ClientProbe
{
public:
    explicit ClientProbe(LdapClient *client)
        : m_client(client)
    {
        QObject::connect(client, &LdapClient::stateChanged, client,
                         [this] { m_states.append(m_client->state()); });
    }

    const QList<LdapClient::State> &states() const { return m_states; }

private:
    LdapClient *m_client;
    QList<LdapClient::State> m_states;
};
