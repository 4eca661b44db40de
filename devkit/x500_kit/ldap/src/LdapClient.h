#pragma once

#include "LdapAttribute.h"
#include "LdapModifyOption.h"
#include "LdapSearchParameters.h"

#include <QObject>

class LdapOperationResult;
class LdapSearchResults;

// An asynchronous LDAP version 3 client over TCP, or TLS from the first byte
// (LDAPS, the server's certificate and host name checked against the system
// trust store). Nothing blocks: calls return at once and outcomes arrive as
// stateChanged of the client or of the result object a call returned.
//
// Order of calls: connect, wait for Connected, bind, wait for Bound, then any
// number of operations. A call made in a state that does not accept it does
// nothing and returns nullptr where a result object is due. Result objects
// are children of the client and die with it; connect to their stateChanged
// right after the call, before control returns to the event loop.
//
// The server closing the connection makes the client Disconnected, after
// which connect may start again. Error is final: a socket or TLS failure, 15 s without a finished connection
// (TLS handshake included), a response that does not come within 15 s (a
// search: its time limit plus 15 s), or a stream that can never be read. It
// fails every result object still in progress.
class LdapClient : public QObject
{
    Q_OBJECT

public:
    enum State { Disconnected = 0, Connected = 1, Bound = 2, BindFailed = 3, Error = 4 };
    Q_ENUM(State)

    // A new client in state Disconnected, owned by parent.
    static LdapClient *create(QObject *parent);

    // Disconnected only. Warns (and goes on) for port 389 with TLS and port
    // 636 without.
    virtual void connect(const QString &host, quint16 port, bool ssl) = 0;
    // Connected only: a simple bind; Bound on Success, BindFailed on any other
    // code. A DN with an empty password (an unauthenticated bind, which
    // servers answer with Success) is never sent: it ends in BindFailed.
    // Empty DN and password bind anonymously.
    virtual void bind(const QString &dn, const QString &password) = 0;
    // Bound only: sends an UnbindRequest and returns to Connected at once.
    virtual void unbind() = 0;
    // Bound only.
    virtual LdapSearchResults *search(const LdapSearchParameters &parameters) = 0;
    // Bound only; refused (critical log line with the attribute's name) when
    // an attribute has no values.
    virtual LdapOperationResult *add(const QString &dn, const QList<LdapAttribute> &attributes)
        = 0;
    virtual LdapOperationResult *deleteEntry(const QString &dn) = 0;
    virtual LdapOperationResult *compare(const QString &dn, const QString &attribute,
                                         const QByteArray &value)
        = 0;
    // An empty newSuperior is left out of the request.
    virtual LdapOperationResult *modifyDN(const QString &dn, const QString &newRdn,
                                          bool deleteOldRdn, const QString &newSuperior)
        = 0;
    // Refused like add when an option's attribute has no values.
    virtual LdapOperationResult *modify(const QString &dn, const QList<LdapModifyOption> &options)
        = 0;
    virtual State state() const = 0;

    // The most one search may hold: the bytes of its entries (LdapEntry), each
    // counted with a fixed allowance for its bookkeeping. A
    // search whose entries pass it drops them, logs a critical line and ends
    // Failed, even if its Done still comes; the client stays as it was.
    // Applies to searches started afterwards.
    static constexpr qint64 kDefaultSearchResultsByteLimit = 512LL * 1024 * 1024;
    void setSearchResultsByteLimit(qint64 bytes) { m_searchResultsByteLimit = bytes; }
    qint64 searchResultsByteLimit() const { return m_searchResultsByteLimit; }

    // The most the searches of every client of the process may hold
    // together, counted the same way: however many searches a directory
    // floods at once, they cost no more. A search whose next entry would pass
    // it is dropped as one over its own limit, with a critical line that
    // counts how often that happened. What a search held is given back when
    // it is dropped or destroyed.
    static constexpr qint64 kDefaultSharedSearchResultsBudget = 256LL * 1024 * 1024;
    static void setSharedSearchResultsBudget(qint64 bytes);
    static qint64 sharedSearchResultsBudget();
    // What the search results alive now hold against it.
    static qint64 sharedSearchResultsHeld();

signals:
    // After every change of state, once.
    void stateChanged();

protected:
    explicit LdapClient(QObject *parent) : QObject(parent) {}

private:
    qint64 m_searchResultsByteLimit = kDefaultSearchResultsByteLimit;
};
