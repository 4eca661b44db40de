#pragma once

#include "LingeringDeadline.h"

#include <QByteArray>
#include <QList>
#include <QSslError>
#include <QTcpSocket>

class GreenTimer;
class QSocketNotifier;
class TlsServerSocketListener;
struct ssl_ctx_st;
struct ssl_st;
struct x509_store_ctx_st;

// The server end of an accepted TLS connection, driven by OpenSSL directly,
// usable wherever a QTcpSocket is taken: reads give the decrypted bytes,
// writes are encrypted, bytesWritten tells the plaintext bytes whose records
// reached the system, and bytesToWrite counts every plaintext byte that has
// not yet.
//
// An idle connection holds no buffers: OpenSSL releases its record buffers,
// and the socket's own buffers (and the one a peek leaves in QIODevice) are
// freed once read or sent. It runs on its thread's event loop and holds a
// timer only while a graceful close waits for the peer to take what is
// pending, the closing alert included (the close is aborted after the
// closing timeout), while it lingers and while reading is paused (the read
// notifier, off then, would not tell that the peer has left): an idle
// connection holds none. A peer that never completes the handshake stays
// until its owner gives up on it. The waitFor* functions do not block and
// return false.
//
// The handshake starts with setSocketDescriptor and goes on unseen. The
// client is asked for a certificate that it need not send; the errors found
// in one that it sends are logged at debug level and do not end the
// handshake. A failed handshake ends the connection with
// SslHandshakeFailedError, a peer gone with RemoteHostClosedError. Reading
// pauses while readBufferSize() bytes (or, when that is 0,
// defaultReadBufferSize) wait unread; a peer that leaves meanwhile is seen
// within pausedPeerCheckMillis, and its unread bytes go with the connection.
// One thread at a time; it may be moved to another thread between events.
//
// Its listener, when it has one, hears of readyRead, bytesWritten and
// disconnected right before they are emitted.
class TlsServerSocket : public QTcpSocket
{
    Q_OBJECT

public:
    static constexpr qint64 defaultReadBufferSize = 1024 * 1024;
    // How often a socket whose reading is paused looks whether its peer has
    // left.
    static constexpr qint64 pausedPeerCheckMillis = 1000;

    // The context is shared, not taken: it may go before the socket.
    explicit TlsServerSocket(ssl_ctx_st *context, QObject *parent = nullptr);
    ~TlsServerSocket() override;

    // Takes over a connected descriptor, which it closes when done; false
    // (the descriptor left open) when it is not a connected socket or the
    // socket already has one. The state must be ConnectedState.
    bool setSocketDescriptor(qintptr socketDescriptor, SocketState state = ConnectedState,
                             OpenMode openMode = ReadWrite) override;
    qintptr socketDescriptor() const override;
    // Calls the listener (none: null) from now on, in place of an earlier
    // one; whoever sets it clears it before the listener goes.
    void setListener(TlsServerSocketListener *listener) { m_listener = listener; }
    // True once the handshake has completed.
    bool isEncrypted() const { return m_isEncrypted; }
    // When the handshake completed, in Clock's monotonic time; -1 before:
    // what a peer may take after it is counted from there.
    qint64 encryptedAtMillis() const { return m_encryptedAtMillis; }
    // How long a graceful close may wait for the peer to take what is
    // pending, counted from the close on Clock's monotonic time, before it
    // is aborted; WriteStallWatch::defaultTimeoutMillis unless set. A close
    // already waiting keeps its deadline.
    void setClosingTimeout(qint64 millis) { m_closingTimeoutMillis = millis; }
    // Whether a graceful close lingers, and how long: once what was pending
    // and the closing alert have reached the system, the sending side alone
    // is shut, and what the peer still sends is read and dropped (no byte of
    // it kept) until the peer closes or a bound of the rules is reached; so
    // the peer reads all that was sent, which a reset would destroy. At a
    // bound the descriptor is closed without a reset: the system goes on
    // delivering what it holds, its end after the last byte. The state
    // stays ClosingState until then. Set before the close; the default
    // lingers not at all. Only an encrypted connection lingers.
    void setLingering(const LingeringRules &rules) { m_lingering = rules; }

    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;
    bool canReadLine() const override;
    // After abort() pending writes are dropped, those that the system still
    // holds too, and the connection ends at once, a closing one included;
    // otherwise they are sent first. A close() after a close() cannot be told
    // from abort()'s and asks for nothing the first did not: it aborts.
    void close() override;
    // Sends what is pending, then the closing alert, and closes, lingering
    // first if told to; what is pending and the alert wait for the system to
    // take them within the closing timeout. A close that has sent what was
    // pending already goes on as it was, and writes are refused from then
    // on.
    void disconnectFromHost() override;
    void setReadBufferSize(qint64 size) override;
    // LowDelayOption, KeepAliveOption and the two buffer sizes; the others
    // are ignored and read as null.
    void setSocketOption(SocketOption option, const QVariant &value) override;
    QVariant socketOption(SocketOption option) override;
    bool waitForConnected(int msecs = 30000) override;
    bool waitForReadyRead(int msecs = 30000) override;
    bool waitForBytesWritten(int msecs = 30000) override;
    bool waitForDisconnected(int msecs = 30000) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 readLineData(char *data, qint64 maxSize) override;
    qint64 skipData(qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    // Notes what a client's certificate failed and lets the handshake go on.
    static int notePeerVerifyResult(int isVerified, x509_store_ctx_st *storeContext);

    void onReadable();
    void onWritable();
    // False when the connection ended on the way.
    bool continueHandshake();
    void readRecords();
    // False when the socket was deleted on the way.
    bool writeRecords();
    void scheduleWrite();
    void scheduleRead();
    void resumeReading();
    void watchPausedPeer();
    void checkPausedPeer();
    void startClosingDeadline();
    GreenTimer *armNewTimer(qint64 interval, void (TlsServerSocket::*onTimeout)());
    void dropTimer(GreenTimer *&timer);
    void dropNotifier(QSocketNotifier *&notifier);
    qint64 takeFromReadBuffer(char *data, qint64 size, qint64 maxSize);
    void setWaitingToWrite(bool isWaiting);
    qint64 readLimit() const;
    void logPeerVerifyErrors();
    void endAfterTlsError(int tlsError, SocketError failure, const char *what);
    void endConnection(SocketError error, const QString &text);
    void abortDroppingUnsent();
    void abortConnection();
    void finishDisconnecting();
    void sendClosingAlert();
    bool startLingering();
    void closeKeepingUnsent();
    void dropLingeringBytes();
    void writeRecordsBeforeRelease();
    // What a connection needs to send and to read TLS; what it needs to
    // linger stays.
    void releaseTls();
    void releaseConnection();
    void becomeUnconnected();
    void noteDeviceBufferUse();
    void releaseDeviceBufferWhenEmpty();

    static thread_local TlsServerSocket *t_handshakingSocket;

    ssl_st *m_ssl = nullptr;
    TlsServerSocketListener *m_listener = nullptr;
    int m_descriptor = -1;
    QSocketNotifier *m_readNotifier = nullptr;
    // Made the first time the system takes less than is written.
    QSocketNotifier *m_writeNotifier = nullptr;
    // Made only while a graceful close waits for the peer.
    GreenTimer *m_closingDeadline = nullptr;
    // Made only while reading is paused.
    GreenTimer *m_pausedPeerCheck = nullptr;
    // Made only while a close lingers.
    LingeringDeadline *m_lingeringDeadline = nullptr;
    qint64 m_closingTimeoutMillis;
    LingeringRules m_lingering;
    // Decrypted bytes not yet read.
    QByteArray m_readBuffer;
    // Bytes written by the owner whose records have not reached the system.
    QByteArray m_writeBuffer;
    // What the client's certificate failed, kept until the handshake ends.
    QList<QSslError::SslError> m_peerVerifyErrors;
    bool m_isEncrypted = false;
    qint64 m_encryptedAtMillis = -1;
    bool m_isReadPaused = false;
    // The last read stopped until the socket can take a write.
    bool m_isReadWaitingForWrite = false;
    bool m_isReadScheduled = false;
    bool m_isWriteScheduled = false;
    bool m_isWaitingToWrite = false;
    bool m_isEmittingBytesWritten = false;
    // The pending bytes have gone: the closing alert follows, then the
    // lingering or the end.
    bool m_isFinishingDisconnect = false;
    // A peek or a transaction fills QIODevice's own buffer, which keeps a
    // block once emptied.
    bool m_mayHoldDeviceBuffer = false;
    bool m_isDeviceBufferReleaseScheduled = false;
};
