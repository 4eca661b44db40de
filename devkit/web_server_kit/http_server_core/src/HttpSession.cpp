/*
 * Gives each session a random 40-hex-character id and its creation time in UTC milliseconds.
 */
#include "HttpSession.h"

#include "misc/RandomUtil.h"
#include "prime/Clock.h"

namespace {

constexpr int kIdBytes = 20;

} // namespace

HttpSession::HttpSession(QObject *parent)
    : QObject(parent)
    , m_id(QString::fromLatin1(RandomUtil::randomBytes(kIdBytes).toHex()))
    , m_lastAccessTime(Clock::current().utcMillis())
{
}

HttpSession::~HttpSession()
{
    // Emitted while the session is still whole, so a pool can look it up by id and remove it.
    emit isAboutToBeDestroyed(this);
}

#include "moc_HttpSession.cpp"
