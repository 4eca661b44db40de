#include "HttpSessionPool.h"

#include "HttpSession.h"
#include "prime/Clock.h"
#include "prime/GreenTimer.h"

#include <QStringList>

HttpSessionPool::HttpSessionPool(QObject *parent)
    : QObject(parent)
    , m_timer(new GreenTimer(this))
{
    connect(m_timer, &GreenTimer::timeout, this, &HttpSessionPool::service);
    m_timer->startWithInterval(sweepIntervalMillis);
}

void HttpSessionPool::add(HttpSession *session)
{
    m_sessions.insert(session->id(), session);
    connect(session, &HttpSession::isAboutToBeDestroyed, this,
            &HttpSessionPool::onHttpSessionIsAboutToBeDestroyed, Qt::UniqueConnection);
}

// Deleting a session runs the code of whoever watches it, which may take
// other sessions out of the table: the walk goes over the ids as they were.
void HttpSessionPool::service()
{
    const QStringList ids = m_sessions.keys();
    for (const QString &id : ids) {
        HttpSession *session = m_sessions.value(id);
        if (!session || session->lastAccessTime() + maxIdleMillis >= Clock::current().utcMillis())
            continue;
        m_sessions.remove(id);
        delete session;
    }
}

void HttpSessionPool::onHttpSessionIsAboutToBeDestroyed(HttpSession *session)
{
    const auto entry = m_sessions.constFind(session->id());
    if (entry != m_sessions.cend() && entry.value() == session)
        m_sessions.erase(entry);
}

#include "moc_HttpSessionPool.cpp"
