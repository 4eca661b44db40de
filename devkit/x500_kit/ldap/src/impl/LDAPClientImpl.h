#pragma once

#include "LdapClient.h"

#include <QByteArray>
#include <QHash>

class GreenTimer;

namespace ldap_impl {

class LDAPMessage;
class LDAPSocket;

// The client's state machine: message ids, requests written one frame per
// write, the receive buffer cut one frame per event-loop pass, and a response
// deadline for every request that expects one.
class LDAPClientImpl : public LdapClient
{
    Q_OBJECT

public:
    // Every request but a search waits this long for its response; a search
    // waits its time limit on top.
    static constexpr qint64 kResponseTimeoutMillis = 15000;

    explicit LDAPClientImpl(QObject *parent);

    void connect(const QString &host, quint16 port, bool ssl) override;
    void bind(const QString &dn, const QString &password) override;
    void unbind() override;
    LdapSearchResults *search(const LdapSearchParameters &parameters) override;
    LdapOperationResult *add(const QString &dn, const QList<LdapAttribute> &attributes) override;
    LdapOperationResult *deleteEntry(const QString &dn) override;
    LdapOperationResult *compare(const QString &dn, const QString &attribute,
                                 const QByteArray &value) override;
    LdapOperationResult *modifyDN(const QString &dn, const QString &newRdn, bool deleteOldRdn,
                                  const QString &newSuperior) override;
    LdapOperationResult *modify(const QString &dn, const QList<LdapModifyOption> &options) override;
    State state() const override { return m_state; }
    // Tells the server to stop answering that request and stops waiting for
    // its response; nothing happens when no connection is open.
    void abandon(int messageId);

signals:
    // Each message read, to the client first and then to its result objects
    // in order of creation; valid only during the emission.
    void newLDAPMessage(const ldap_impl::LDAPMessage &message);

private slots:
    void onSocketReady();
    void onSocketError();
    void onSocketDisconnected();
    void onSocketReadyRead();
    void onNewLDAPMessage(const ldap_impl::LDAPMessage &message);
    void onResponseTimeout();

private:
    // Writes the request and, unless responseTimeoutMillis is negative,
    // waits that long for its response. Gives the message id used.
    template<typename Request, typename... Args>
    int send(qint64 responseTimeoutMillis, Args &&...args);
    LdapOperationResult *startOperation(int messageId);
    void setState(State state);
    void enterError();
    void refuseOverValueLimit();
    void scheduleReadPass();
    void armResponseTimer();
    void refuseUnauthenticatedBind();

    State m_state = Disconnected;
    LDAPSocket *m_socket;
    QByteArray m_receiveBuffer;
    int m_nextMessageId = 1;
    bool m_isReadPassScheduled = false;
    // Monotonic deadline of each request still waiting for its response.
    QHash<int, qint64> m_responseDeadlines;
    GreenTimer *m_responseTimer;
};

} // namespace ldap_impl
