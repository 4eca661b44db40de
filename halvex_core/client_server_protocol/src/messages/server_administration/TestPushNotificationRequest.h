#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The target by its name; numbers beyond the named ones travel unchanged.
struct AsTestPushNotificationTarget
{
    using OptionKind = TextOption;

    static void add(ToStringBuilder &builder, const QString &label, qint32 target)
    {
        builder.addString(label,
                          target == 0       ? QStringLiteral("SenderOnly")
                              : target == 1 ? QStringLiteral("AllUsers")
                                            : QStringLiteral("Unknown"));
    }
};

// Sends a test push notification to the sender's own sessions or to every
// session of the server.
class TestPushNotificationRequest
    : public RequestMessage<
          TestPushNotificationRequest, NetworkMessageType::TestPushNotificationRequest,
          Field<"m_target", Int32Entry, Label<"target">, AsTestPushNotificationTarget>>
{
public:
    enum Target : qint32 { SenderOnly = 0, AllUsers = 1 };

    static constexpr MessageTraits traits{.nullFlagLabel = "isNull", .requestIdLabel = "requestId"};
    using Message::Message;
    qint32 target() const { return value<"m_target">(); }
};

} // namespace client_server_protocol
