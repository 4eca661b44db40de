#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace network_message_processor_impl {

// One pending verification: the code mailed for a wanted user name to an
// address. The default value is null ("none found").
struct EmailAddressVerificationData
{
    bool isNull = true;
    QString userName;
    QString emailAddress;
    // 16 characters, 0-9 and A-F.
    QString verificationCode;
    // On the monotonic clock, so that setting the wall clock neither ages
    // nor rejuvenates a code.
    qint64 createdMonotonicMillis = 0;
    // Who asked for it: the requester's network as the pool counts it.
    QByteArray source;
    // Tries that named the user name with another code or address.
    int wrongTryCount = 0;
};

} // namespace network_message_processor_impl
