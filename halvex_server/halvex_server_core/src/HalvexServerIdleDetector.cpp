/*
 * Watches the pool's connection count and runs a single-shot timer while that count is zero,
 * quitting the application when the timer fires. Each creation or destruction of a connection
 * re-checks the count. The constructor checks once too, so the count starts at once if the pool is
 * empty.
 */
#include "HalvexServerIdleDetector.h"

#include "TcpConnection.h"
#include "TcpConnectionPool.h"

#include "prime/GreenTimer.h"

#include <QCoreApplication>
#include <QDebug>

namespace halvex_server_core {

HalvexServerIdleDetector::HalvexServerIdleDetector(int idleTimeoutInSec,
                                                   tcp_connection::TcpConnectionPool *pool,
                                                   QObject *parent)
    : QObject(parent)
    , m_tcpConnectionPool(pool)
    , m_idleTimer(new GreenTimer(this))
{
    connect(pool, &tcp_connection::TcpConnectionPool::connectionCreated, this,
            &HalvexServerIdleDetector::checkConnections);
    connect(pool, &tcp_connection::TcpConnectionPool::connectionDestroyed, this,
            &HalvexServerIdleDetector::checkConnections);
    m_idleTimer->setSingleShot(true);
    // Multiplying in 64 bits keeps a large seconds value from overflowing before the clamp; a
    // negative timeout becomes 0.
    m_idleTimer->setInterval(qMax<qint64>(0, qint64(idleTimeoutInSec) * 1000));
    connect(m_idleTimer, &GreenTimer::timeout, this, &HalvexServerIdleDetector::onIdleTimeout);
    checkConnections();
}

void HalvexServerIdleDetector::checkConnections()
{
    if (m_tcpConnectionPool->connectionCount() != 0) {
        if (m_idleTimer->isActive()) {
            m_idleTimer->stop();
            qDebug() << "Idle timeout canceled by incoming connection.";
        }
        return;
    }
    // A count already running is left alone, so repeated checks with no connections do not push
    // the quit further away.
    if (m_idleTimer->isActive())
        return;
    m_idleTimer->start();
    qDebug().noquote() << "Idle timeout is set to" << m_idleTimer->interval() / 1000 << "seconds.";
}

void HalvexServerIdleDetector::onIdleTimeout()
{
    qInfo() << "Quit by idle timeout";
    QCoreApplication::quit();
}

} // namespace halvex_server_core

#include "moc_HalvexServerIdleDetector.cpp"
