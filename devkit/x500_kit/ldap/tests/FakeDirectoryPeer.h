#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

// The far end of a client connection, played by the test: it accepts one
// connection on a loopback port the OS picked, records what arrives and
// sends whatever bytes the test gives, valid LDAP or not.
class FakeDirectoryPeer
{
public:
    FakeDirectoryPeer();

    quint16 port() const { return m_server.serverPort(); }
    // Runs the event loop until the client has connected.
    bool waitForClient();
    // Runs the event loop until at least size bytes arrived in all.
    bool waitForReceived(qsizetype size);
    QByteArray received() const { return m_received; }

    void send(const QByteArray &bytes);
    // One write per byte, each given to the client before the next.
    void sendByteByByte(const QByteArray &bytes);
    void close();

private:
    QTcpServer m_server;
    QTcpSocket *m_socket = nullptr;
    QByteArray m_received;
};

// An LDAP response as a server writes it: SEQUENCE { messageID, [APPLICATION
// tag] { resultCode, matchedDN, diagnosticMessage } }.
QByteArray ldapResultResponse(int messageId, int tag, int resultCode);
// A SearchResultEntry with one attribute of the given values.
QByteArray ldapEntryResponse(int messageId, const QByteArray &dn, const QByteArray &attribute,
                             const QList<QByteArray> &values);
