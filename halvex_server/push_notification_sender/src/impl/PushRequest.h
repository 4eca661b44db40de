#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <utility>

namespace push_notification_sender_impl {

// One POST to a push service as it goes on the wire: the URL (https, its
// path holding any device token) and the header fields besides the
// pseudo-headers, names in lower case, in the order given.
struct PushRequest
{
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

} // namespace push_notification_sender_impl
