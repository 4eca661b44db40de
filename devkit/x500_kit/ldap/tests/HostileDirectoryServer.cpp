/*
 * Plays a misbehaving LDAP directory for client tests, framing requests and writing replies in
 * hand-built BER rather than through the client's codec. The constructor listens on a loopback
 * port, and accept wraps each new socket in a Connection whose readyRead goes to read and whose
 * bytesWritten goes to stream. read cuts the buffered bytes into whole top-level elements, takes
 * out the message ID and operation tag, and hands them to answer, which counts binds, searches and
 * abandons and passes searches to answerSearch by mode. In EndlessEntries mode a connection's
 * streamedMessageId stays set until a matching abandon arrives, and stream tops up the socket
 * after every write.
 */
#include "HostileDirectoryServer.h"

#include <QTcpSocket>

// Named, not anonymous: the tests compile as a few combined units.
namespace hostile_directory {

// Identifier octets as they appear on the wire. The LDAP application tags have the constructed bit
// 0x20 set, except unbind and abandon, whose contents are primitive: no content for unbind, a bare
// message ID for abandon.
constexpr quint8 kSequence = 0x30;
constexpr quint8 kSet = 0x31;
constexpr quint8 kInteger = 0x02;
constexpr quint8 kEnumerated = 0x0A;
constexpr quint8 kOctetString = 0x04;
constexpr quint8 kBindRequest = 0x60;
constexpr quint8 kBindResponse = 0x61;
constexpr quint8 kUnbindRequest = 0x42;
constexpr quint8 kSearchRequest = 0x63;
constexpr quint8 kSearchResultEntry = 0x64;
constexpr quint8 kSearchResultDone = 0x65;
constexpr quint8 kAbandonRequest = 0x50;
// Written ahead of what the client has read, at most.
constexpr qint64 kStreamAhead = 256 * 1024;

// Short form below 128; otherwise a count octet 0x80|n, then n big-endian length octets. For
// example, 300 gives 82 01 2C, and the 2^21 two-byte empty values of EmptyValuesFrame, 4194304
// bytes, give 83 40 00 00.
QByteArray lengthOctets(qsizetype length)
{
    if (length < 0x80)
        return QByteArray(1, char(length));
    QByteArray octets;
    // Prepending each low byte leaves the octets most significant first.
    for (qsizetype rest = length; rest > 0; rest >>= 8)
        octets.prepend(char(rest & 0xFF));
    return char(0x80 | octets.size()) + octets;
}

// The tag is always a single octet, which is all this server writes.
QByteArray tlv(quint8 tag, const QByteArray &contents)
{
    return char(tag) + lengthOctets(contents.size()) + contents;
}

// Takes all four bytes most significant first, then drops a leading zero octet while the next one
// keeps its top bit clear, so a positive value never reads as negative. 0 stays 00, 2 becomes 02,
// and 200 stops at 00 C8 because C8 has its top bit set.
QByteArray integerContents(int value)
{
    QByteArray octets;
    for (int shift = 24; shift >= 0; shift -= 8)
        octets.append(char((value >> shift) & 0xFF));
    while (octets.size() > 1 && octets[0] == 0 && (quint8(octets[1]) & 0x80) == 0)
        octets.remove(0, 1);
    return octets;
}

// The LDAPMessage envelope: SEQUENCE { INTEGER messageID, [operation] contents }.
QByteArray message(int messageId, quint8 operation, const QByteArray &contents)
{
    return tlv(kSequence, tlv(kInteger, integerContents(messageId)) + tlv(operation, contents));
}

// LDAPResult contents: resultCode 0 (success), then an empty matchedDN and an empty
// diagnosticMessage.
QByteArray success(int messageId, quint8 operation)
{
    return message(messageId, operation,
                   tlv(kEnumerated, QByteArray(1, 0)) + tlv(kOctetString, {})
                       + tlv(kOctetString, {}));
}

// A PartialAttribute: the type, then a SET whose contents must already be encoded value elements,
// which lets callers repeat one value many times.
QByteArray attribute(const QByteArray &name, const QByteArray &values)
{
    return tlv(kSequence, tlv(kOctetString, name) + tlv(kSet, values));
}

// The attribute list is wrapped in a SEQUENCE after the DN, as a SearchResultEntry lays them out.
QByteArray entry(int messageId, const QByteArray &dn, const QByteArray &attributes)
{
    return message(messageId, kSearchResultEntry,
                   tlv(kOctetString, dn) + tlv(kSequence, attributes));
}

// The index makes the uid, DN and mail of every streamed entry distinct; stream passes the running
// m_entriesSent, so numbering continues across searches and connections.
QByteArray endlessEntry(int messageId, qint64 index)
{
    const QByteArray uid = "endless" + QByteArray::number(index);
    return entry(messageId, "uid=" + uid + ",ou=endless,dc=example,dc=org",
                 attribute("uid", tlv(kOctetString, uid))
                     + attribute("cn", tlv(kOctetString, "Endless " + uid))
                     + attribute("mail", tlv(kOctetString, uid + "@example.org")));
}

// The definite length at data[at]: its value and the octets it takes, or -1
// when incomplete.
qsizetype readLength(const QByteArray &data, qsizetype at, int *octets)
{
    // Returns -1 unless all count length octets after the first are buffered, which needs at +
    // count < size. For 82 01 2C it returns 300 and sets *octets to 3; with only 82 01 buffered it
    // returns -1 and leaves *octets untouched.
    if (at >= data.size())
        return -1;
    const auto first = quint8(data[at]);
    if (first < 0x80) {
        *octets = 1;
        return first;
    }
    const int count = first & 0x7F;
    if (at + count >= data.size())
        return -1;
    qsizetype length = 0;
    for (int i = 1; i <= count; ++i)
        length = length << 8 | quint8(data[at + i]);
    *octets = 1 + count;
    return length;
}

// The element at data[at]: where its contents start and how long they are.
bool readElement(const QByteArray &data, qsizetype at, qsizetype *contents, qsizetype *size)
{
    // Skips one tag octet. It succeeds only when the whole contents are already buffered, which is
    // what lets read leave a partial message waiting for more bytes.
    int octets = 0;
    *size = readLength(data, at + 1, &octets);
    *contents = at + 1 + octets;
    return *size >= 0 && *contents + *size <= data.size();
}

// Reads size octets most significant first. Client message IDs are small and positive, so one to
// four octets fit.
int readInteger(const QByteArray &data, qsizetype at, qsizetype size)
{
    int value = 0;
    for (qsizetype i = 0; i < size; ++i)
        value = value << 8 | quint8(data[at + i]);
    return value;
}

} // namespace hostile_directory

using namespace hostile_directory;

HostileDirectoryServer::HostileDirectoryServer(Mode mode)
    : m_mode(mode)
{
    // Using m_server as the context ties the connection's lifetime to the server object. Port 0
    // lets the OS pick the port that port() later reports.
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    m_server.listen(QHostAddress::LocalHost, 0);
}

HostileDirectoryServer::~HostileDirectoryServer()
{
    // Each signal is disconnected before the socket is deleted, so nothing the socket emits while
    // being destroyed reaches the lambdas, which hold this and the Connection about to be freed.
    for (Connection *connection : m_connections) {
        connection->socket->disconnect();
        delete connection->socket;
        delete connection;
    }
}

int HostileDirectoryServer::openConnections() const
{
    int open = 0;
    for (const Connection *connection : m_connections)
        open += connection->socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

bool HostileDirectoryServer::areSearchesStopped() const
{
    // Only an EndlessEntries search ever sets streamedMessageId, so searches in the other modes
    // always count as stopped. A streamed search counts as stopped once it is abandoned or its
    // socket has left ConnectedState.
    int stillRead = 0;
    for (const Connection *connection : m_connections) {
        if (connection->streamedMessageId != 0
            && connection->socket->state() == QAbstractSocket::ConnectedState)
            ++stillRead;
    }
    return stillRead == 0;
}

void HostileDirectoryServer::accept()
{
    // Loops, because one newConnection signal can stand for several queued connections.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *connection = new Connection {socket, {}, 0};
        m_connections.append(connection);
        // The socket is the context object, so both handlers stop when it is deleted; the
        // Connection pointer they capture lives until the destructor.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, connection] {
            read(connection);
        });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, connection] {
            stream(connection);
        });
    }
}

// Whole outer elements are taken off the front one by one; a trailing partial message stays in
// received for the next readyRead. The outer tag is never checked.
void HostileDirectoryServer::read(Connection *connection)
{
    connection->received.append(connection->socket->readAll());
    QByteArray &data = connection->received;
    qsizetype contents = 0;
    qsizetype size = 0;
    while (!data.isEmpty() && readElement(data, 0, &contents, &size)) {
        const QByteArray request = data.mid(contents, size);
        // The request is removed before it is parsed, so a request whose ID or operation can't be
        // read is still consumed and the loop moves on to the next one.
        data.remove(0, contents + size);
        qsizetype idContents = 0;
        qsizetype idSize = 0;
        qsizetype opContents = 0;
        qsizetype opSize = 0;
        if (!readElement(request, 0, &idContents, &idSize)
            || !readElement(request, idContents + idSize, &opContents, &opSize))
            continue;
        // The operation tag is the octet just after the ID element, and op is only that
        // operation's contents.
        answer(connection, readInteger(request, idContents, idSize),
               quint8(request[idContents + idSize]), request.mid(opContents, opSize));
    }
}

void HostileDirectoryServer::answer(Connection *connection, int messageId, quint8 operation,
                                    const QByteArray &op)
{
    // Silent drops every request, unbind included, so the connection stays open until the client
    // closes it.
    if (m_mode == Mode::Silent)
        return;
    switch (operation) {
    case kBindRequest: {
        // version INTEGER, then the name.
        qsizetype versionContents = 0;
        qsizetype versionSize = 0;
        qsizetype nameContents = 0;
        qsizetype nameSize = 0;
        // BindRequest contents are version INTEGER, name OCTET STRING, then the authentication
        // choice. The DN is recorded when it parses, and success is sent whatever the password.
        if (readElement(op, 0, &versionContents, &versionSize)
            && readElement(op, versionContents + versionSize, &nameContents, &nameSize))
            m_boundDns.append(QString::fromUtf8(op.mid(nameContents, nameSize)));
        connection->socket->write(success(messageId, kBindResponse));
        return;
    }
    case kSearchRequest:
        ++m_searchesReceived;
        answerSearch(connection, messageId);
        return;
    case kAbandonRequest:
        ++m_abandonsReceived;
        // AbandonRequest contents are the bare ID integer, so the whole op is read. Streaming
        // stops only when that ID is the one being streamed.
        if (connection->streamedMessageId == readInteger(op, 0, op.size()))
            connection->streamedMessageId = 0;
        return;
    case kUnbindRequest:
        connection->socket->disconnectFromHost();
        return;
    // Other operations, such as add or modify, get no reply at all.
    default:
        return;
    }
}

void HostileDirectoryServer::answerSearch(Connection *connection, int messageId)
{
    QTcpSocket *socket = connection->socket;
    switch (m_mode) {
    case Mode::Silent:
        return;
    // Streaming starts at once and sends no Done; it continues from bytesWritten until the search
    // is abandoned or the connection drops.
    case Mode::EndlessEntries:
        connection->streamedMessageId = messageId;
        stream(connection);
        return;
    case Mode::EmptyValuesFrame:
        // One message of 2^21 copies of 04 00, a 4194304-byte value set, followed by a Done.
        socket->write(entry(messageId, "uid=bob,dc=example,dc=org",
                            attribute("uid", tlv(kOctetString, {}).repeated(kEmptyValueCount))));
        break;
    case Mode::EmptyDnEntry:
        socket->write(entry(messageId, {}, attribute("uid", tlv(kOctetString, "bob"))));
        break;
    }
    // Counts the single entry written by either of the last two modes.
    ++m_entriesSent;
    socket->write(success(messageId, kSearchResultDone));
}

void HostileDirectoryServer::stream(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    // Refills in batches of 256 entries until at least 256 KiB is queued, so the server's memory
    // stays bounded and more is written only as the client drains the socket.
    while (connection->streamedMessageId != 0 && socket->state() == QAbstractSocket::ConnectedState
           && socket->bytesToWrite() < kStreamAhead) {
        QByteArray batch;
        for (int i = 0; i < 256; ++i)
            batch += endlessEntry(connection->streamedMessageId, m_entriesSent++);
        socket->write(batch);
    }
}
