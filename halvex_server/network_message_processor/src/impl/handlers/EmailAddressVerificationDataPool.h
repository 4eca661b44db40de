#pragma once

#include "impl/handlers/EmailAddressVerificationData.h"

#include "VerificationCodeSourceLimits.h"

#include "prime/LogLineBudget.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QHostAddress;

namespace halvex_server_core {
class HalvexServer;
}

namespace network_message_processor_impl {

// The verification codes of self-registration that are pending, at most one
// per user name and one per e-mail address (addresses compared ignoring
// case). A code lives for five minutes.
//
// Anyone may ask for a code before login, so the pool bounds what they can
// make: at most maxEntryCount codes at a time; no new code for a user name or
// an address whose code is younger than a minute; and per source (an IPv4
// address, or an IPv6 /64 network, where one host has many addresses) a share
// of the pool and a few codes a minute, so that one peer cannot lock everyone
// else out. Each code asked for is a mail sent; the bounds keep the server
// from becoming a mail cannon and its memory from filling. A code is void
// after maxWrongTries wrong tries. Every bound hit is logged, within a budget
// of lines that counts what it leaves out.
class EmailAddressVerificationDataPool : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 lifetimeMillis = 300000;
    static constexpr qint64 renewalPauseMillis = 60000;
    static constexpr int maxEntryCount = 10000;
    static constexpr int maxWrongTries = 5;
    static constexpr int boundLogLinesPerMinute = 10;

    // What one source may take; its share is of maxEntryCount.
    using SourceLimits = halvex_server_core::VerificationCodeSourceLimits;

    // The server's pool, a child of the server made on first use, with the
    // source limits of the server's settings.
    static EmailAddressVerificationDataPool *instance(halvex_server_core::HalvexServer *server);

    explicit EmailAddressVerificationDataPool(QObject *parent);

    const SourceLimits &sourceLimits() const { return m_sourceLimits; }
    // Values out of their range are taken as the nearest in it.
    void setSourceLimits(const SourceLimits &limits);

    // A new code for the user name and address, asked for from source,
    // replacing the codes of either; null when a bound refuses it.
    EmailAddressVerificationData create(const QString &userName, const QString &emailAddress,
                                        const QHostAddress &source);
    // The live code of the user name, or null; a code past its lifetime is
    // never found, however late the next service() comes.
    EmailAddressVerificationData find(const QString &userName) const;
    // Whether the user name holds a live code for the address: all three
    // compared exactly, case included. A miss on a user name that holds a
    // code is a wrong try; after maxWrongTries of them the code matches
    // nothing more.
    bool tryCode(const QString &userName, const QString &emailAddress,
                 const QString &verificationCode);

public slots:
    // Drops the codes past their lifetime; runs every second.
    void service();

private:
    enum class Bound { RenewalPause, SourceRate, SourceShare, PoolSize };

    // What one source has made.
    struct SourceUse
    {
        int liveCodeCount = 0;
        // Creation times within the last minute, oldest first.
        QList<qint64> recentCreations;
    };

    static bool isExpired(const EmailAddressVerificationData &data, qint64 nowMillis);
    int maxCodesPerSource() const;
    // The codes a new one for the user name and address would replace.
    QList<EmailAddressVerificationData> replacedBy(const QString &userName,
                                                   const QString &emailAddress) const;
    std::optional<Bound> refusal(const QString &userName, const QString &emailAddress,
                                 const QByteArray &source, qint64 nowMillis);
    void logRefusal(Bound bound, const QHostAddress &source);
    void logBoundHit(const QString &line);
    void insert(const EmailAddressVerificationData &data);
    void remove(const QString &userName);
    void unindex(const EmailAddressVerificationData &data);
    static void forgetOldCreations(SourceUse *use, qint64 nowMillis);

    SourceLimits m_sourceLimits;
    QHash<QString, EmailAddressVerificationData> m_byUserName;
    // Case-folded address to the user name whose code went there.
    QHash<QString, QString> m_userNameByEmailAddress;
    QHash<QByteArray, SourceUse> m_bySource;
    LogLineBudget m_logBudget;
};

} // namespace network_message_processor_impl
