/*
 * Stands in for an LDAP server in tests: a local TCP server that accepts the client's connection,
 * gathers every byte the client sends, and writes hand-built BER responses, whole or one byte at a
 * time.
 */
#include "FakeDirectoryPeer.h"

#include "Asn1ArgList.h"
#include "Asn1Length.h"

#include "test_support/WaitUntil.h"

#include <QCoreApplication>

namespace {

// A BER element: identifier, then the length of contents, then the contents.
QByteArray element(const Asn1Identifier &identifier, const QByteArray &contents)
{
    return identifier.toByteArray() + Asn1Length(quint32(contents.size())).toByteArray()
           + contents;
}

// LDAPMessage framing: a SEQUENCE of the integer message id and a constructed application element
// tagged with the operation.
QByteArray message(int messageId, int tag, const Asn1ArgList &content)
{
    Asn1ArgList id;
    id.appendInteger(messageId);
    return element(Asn1Identifier::sequence,
                   id.toByteArray()
                       + element(Asn1Identifier(Asn1Identifier::Application, true, tag),
                                 content.toByteArray()));
}

} // namespace

// An LDAPResult with the given code, an empty matchedDN and a diagnostic message, usable under any
// result response tag.
QByteArray ldapResultResponse(int messageId, int tag, int resultCode)
{
    Asn1ArgList result;
    result.appendEnumerated(resultCode);
    result.appendOctetString(QByteArray());
    result.appendOctetString(QByteArray("fake"));
    return message(messageId, tag, result);
}

QByteArray ldapEntryResponse(int messageId, const QByteArray &dn, const QByteArray &attribute,
                             const QList<QByteArray> &values)
{
    Asn1ArgList valueSet;
    for (const QByteArray &value : values)
        valueSet.appendOctetString(value);
    Asn1ArgList partialAttribute;
    partialAttribute.appendOctetString(attribute);
    partialAttribute.appendSet(valueSet);
    Asn1ArgList attributes;
    attributes.appendSequence(partialAttribute);
    Asn1ArgList entry;
    entry.appendOctetString(dn);
    entry.appendSequence(attributes);
    // Tag 4 is SearchResultEntry, here holding one attribute with all the given values.
    return message(messageId, 4, entry);
}

FakeDirectoryPeer::FakeDirectoryPeer()
{
    // Port 0 lets the system choose a free port.
    m_server.listen(QHostAddress::LocalHost, 0);
}

bool FakeDirectoryPeer::waitForClient()
{
    if (!test_support::waitUntil([this] { return m_server.hasPendingConnections(); }))
        return false;
    m_socket = m_server.nextPendingConnection();
    // Disables Nagle's algorithm so small writes, single bytes above all, go out at once.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(m_socket, &QTcpSocket::readyRead, m_socket,
                     [this] { m_received.append(m_socket->readAll()); });
    return true;
}

bool FakeDirectoryPeer::waitForReceived(qsizetype size)
{
    // Succeeds once the total received since connecting reaches size; m_received is never cleared
    // here.
    return test_support::waitUntil([this, size] { return m_received.size() >= size; });
}

void FakeDirectoryPeer::send(const QByteArray &bytes)
{
    m_socket->write(bytes);
    m_socket->flush();
}

void FakeDirectoryPeer::sendByteByByte(const QByteArray &bytes)
{
    for (const char byte : bytes) {
        send(QByteArray(1, byte));
        m_socket->waitForBytesWritten(1000);
        // Lets the client take this byte before the next is written.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
}

void FakeDirectoryPeer::close()
{
    if (m_socket)
        m_socket->disconnectFromHost();
}
