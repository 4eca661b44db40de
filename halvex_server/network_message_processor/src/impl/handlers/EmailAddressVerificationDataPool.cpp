#include "impl/handlers/EmailAddressVerificationDataPool.h"

#include "HalvexServer.h"

#include "misc/RandomUtil.h"
#include "prime/Clock.h"
#include "prime/GreenTimer.h"

namespace network_message_processor_impl {

namespace {

const QString &poolObjectName()
{
    static const QString name
            = QStringLiteral("network_message_processor_impl::EmailAddressVerificationDataPool::instance");
    return name;
}

} // namespace

EmailAddressVerificationDataPool::EmailAddressVerificationDataPool(QObject *parent)
    : QObject(parent)
{
    auto *timer = new GreenTimer(this);
    timer->setInterval(1000);
    connect(timer, &GreenTimer::timeout, this, &EmailAddressVerificationDataPool::service);
    timer->start();
}

EmailAddressVerificationDataPool *EmailAddressVerificationDataPool::instance(
        halvex_server_core::HalvexServer *server)
{
    auto *found = server->findChild<EmailAddressVerificationDataPool *>(poolObjectName(),
                                                                       Qt::FindDirectChildrenOnly);
    if (found)
        return found;
    auto *created = new EmailAddressVerificationDataPool(server);
    created->setObjectName(poolObjectName());
    return created;
}

EmailAddressVerificationData EmailAddressVerificationDataPool::create(const QString &userName,
                                                                      const QString &emailAddress)
{
    const qint64 now = Clock::current().monotonicMillis();
    const auto isRecent = [now](const EmailAddressVerificationData &data) {
        return !data.isNull && now - data.createdMonotonicMillis < renewalPauseMillis;
    };
    const auto addressOwner = m_userNameByEmailAddress.constFind(emailAddress);
    const EmailAddressVerificationData ofAddress = addressOwner == m_userNameByEmailAddress.constEnd()
            ? EmailAddressVerificationData()
            : m_byUserName.value(addressOwner.value());
    if (isRecent(m_byUserName.value(userName)) || isRecent(ofAddress))
        return {};
    remove(userName);
    if (!ofAddress.isNull)
        remove(ofAddress.userName);
    // Codes past their lifetime may still wait for the next clean-up.
    if (m_byUserName.size() >= maxEntryCount)
        service();
    if (m_byUserName.size() >= maxEntryCount)
        return {};
    const EmailAddressVerificationData created{
            false, userName, emailAddress,
            QString::fromLatin1(RandomUtil::randomBytes(8).toHex().toUpper()), now};
    m_byUserName.insert(userName, created);
    m_userNameByEmailAddress.insert(emailAddress, userName);
    return created;
}

EmailAddressVerificationData EmailAddressVerificationDataPool::find(const QString &userName) const
{
    const EmailAddressVerificationData found = m_byUserName.value(userName);
    if (found.isNull || isExpired(found, Clock::current().monotonicMillis()))
        return {};
    return found;
}

bool EmailAddressVerificationDataPool::isPending(const QString &userName,
                                                 const QString &emailAddress,
                                                 const QString &verificationCode) const
{
    const EmailAddressVerificationData found = find(userName);
    return !found.isNull && found.emailAddress == emailAddress
            && found.verificationCode == verificationCode;
}

void EmailAddressVerificationDataPool::service()
{
    const qint64 now = Clock::current().monotonicMillis();
    for (auto it = m_byUserName.begin(); it != m_byUserName.end();) {
        if (isExpired(it.value(), now)) {
            m_userNameByEmailAddress.remove(it.value().emailAddress);
            it = m_byUserName.erase(it);
        } else {
            ++it;
        }
    }
}

// A code exactly lifetimeMillis old is still good.
bool EmailAddressVerificationDataPool::isExpired(const EmailAddressVerificationData &data,
                                                 qint64 nowMillis)
{
    return data.createdMonotonicMillis + lifetimeMillis < nowMillis;
}

void EmailAddressVerificationDataPool::remove(const QString &userName)
{
    const EmailAddressVerificationData removed = m_byUserName.take(userName);
    if (!removed.isNull)
        m_userNameByEmailAddress.remove(removed.emailAddress);
}

} // namespace network_message_processor_impl

#include "moc_EmailAddressVerificationDataPool.cpp"
