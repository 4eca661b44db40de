#pragma once

#include <QByteArray>

class QAbstractSocket;

namespace test_support {

// The client end of a loopback connection, held by a bare descriptor: it
// reads, sends and closes only when the test says so, whatever the server
// does. A Qt socket closes by itself as soon as it reads the server's end,
// so a peer that goes on sending after that, or stays without reading, is
// made by taking its connection over.
//
//   test_support::BarePeer peer(client);  // once its handshake is done
//   peer.send(body);
//   waitUntil([&] { return peer.hasReadToTheEnd(); });
class BarePeer
{
public:
    // Takes the socket's connection over: the socket lets go of it without
    // ending it, and the peer closes it when it goes.
    explicit BarePeer(QAbstractSocket &socket);
    ~BarePeer();

    BarePeer(const BarePeer &) = delete;
    BarePeer &operator=(const BarePeer &) = delete;

    bool isValid() const { return m_descriptor != -1; }
    // Without waiting: the bytes the system took.
    qint64 send(const QByteArray &bytes);
    // Sends as much as the system takes at once, pieces of the bytes over
    // and over; how much that was.
    qint64 sendUntilFull(const QByteArray &piece);
    // Reads what has come, without waiting, onto received(); true once the
    // server has closed (shut its sending side, or ended the connection).
    bool hasReadToTheEnd();
    const QByteArray &received() const { return m_received; }
    // Whether the server's end has reached the peer's system, read or not.
    bool hasTheServerShutItsSending() const;
    // The peer's own end: what it sent still arrives.
    void shutSending();

private:
    int m_descriptor;
    QByteArray m_received;
};

// The bytes that a socket's system holds and its owner has not read; -1 for
// a descriptor that is not a socket.
qint64 unreadBytesOf(int descriptor);
// The bytes that a socket's system holds and its peer has not taken yet;
// -1 for a descriptor that is not a TCP socket.
qint64 unsentBytesOf(int descriptor);
// Whether the owner of a TCP socket has shut its sending side (or closed):
// its end is queued behind what the system still holds, or sent.
bool hasShutItsSending(int descriptor);

} // namespace test_support
