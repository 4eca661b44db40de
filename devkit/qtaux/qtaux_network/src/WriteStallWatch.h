#pragma once

#include <QObject>
#include <QPointer>

class GreenTimer;
class QTcpSocket;

// Tells when a socket's peer takes nothing of what waits to be sent for
// timeoutMillis: bytes are pending and none has left since the last
// progress, or since they were written to an idle socket. Whoever writes
// calls watch() after writing; the watch then follows the socket's progress
// by itself, and rests once its timer finds nothing pending. It also tells
// each progress, for a writer waiting for room.
//
// Time is Clock's monotonic time; progress only stamps the time, and the
// timer is armed at most once per timeout. One thread, the socket's.
class WriteStallWatch : public QObject
{
    Q_OBJECT

public:
    // How long a peer may take nothing of what waits for it, where its
    // owner sets no other time.
    static constexpr qint64 defaultTimeoutMillis = 60000;

    WriteStallWatch(QTcpSocket *socket, qint64 timeoutMillis, QObject *parent);

    // Bytes handed to the socket and not yet sent, those that TLS has
    // already encrypted included.
    static qint64 unsentBytes(const QTcpSocket &socket);

    // Bytes were just written: from now on their progress is watched.
    void watch();

signals:
    void stalled();
    // Bytes have left the socket (encrypted ones, on a TLS socket).
    void progressed();

private:
    void onProgress();
    void onTimeout();

    QPointer<QTcpSocket> m_socket;
    const qint64 m_timeoutMillis;
    GreenTimer *m_timer;
    qint64 m_lastProgressMillis = 0;
    // Nothing was pending at the last look.
    bool m_isIdle = true;
};
