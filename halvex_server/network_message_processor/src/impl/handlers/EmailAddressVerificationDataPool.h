#pragma once

#include "impl/handlers/EmailAddressVerificationData.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace halvex_server_core {
class HalvexServer;
}

namespace network_message_processor_impl {

// The verification codes of self-registration that are pending, at most one
// per user name and one per e-mail address. A code lives for five minutes.
//
// Anyone may ask for a code before login, so the pool bounds what they can
// make: at most maxEntryCount codes at a time, and no new code for a user
// name or an address whose code is younger than a minute. Each code asked
// for is a mail sent; the bounds keep the server from becoming a mail cannon
// and its memory from filling.
class EmailAddressVerificationDataPool : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 lifetimeMillis = 300000;
    static constexpr qint64 renewalPauseMillis = 60000;
    static constexpr int maxEntryCount = 10000;

    // The server's pool, a child of the server made on first use.
    static EmailAddressVerificationDataPool *instance(halvex_server_core::HalvexServer *server);

    explicit EmailAddressVerificationDataPool(QObject *parent);

    // A new code for the user name and address, replacing the codes of either;
    // null when a code of either is younger than renewalPauseMillis or the
    // pool is full.
    EmailAddressVerificationData create(const QString &userName, const QString &emailAddress);
    // The live code of the user name, or null; a code past its lifetime is
    // never found, however late the next service() comes.
    EmailAddressVerificationData find(const QString &userName) const;
    // Whether the user name holds a live code for the address: all three
    // compared exactly, case included.
    bool isPending(const QString &userName, const QString &emailAddress,
                   const QString &verificationCode) const;

public slots:
    // Drops the codes past their lifetime; runs every second.
    void service();

private:
    static bool isExpired(const EmailAddressVerificationData &data, qint64 nowMillis);
    void remove(const QString &userName);

    QHash<QString, EmailAddressVerificationData> m_byUserName;
    // Address to the user name whose code went there.
    QHash<QString, QString> m_userNameByEmailAddress;
};

} // namespace network_message_processor_impl
