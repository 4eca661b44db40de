#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class CallPushNotification;

namespace push_notification_sender_impl {

// The value forms that APNs and FCM payloads share: identifiers as the
// decimal text of the number, the server id as lower-case hex, the call id
// as a lower-case UUID without braces.
QString pushIdText(qint64 id);
QString pushServerIdText(const QByteArray &serverId);
// The all-zero UUID for an id that is not 16 bytes long.
QString pushCallIdText(const QByteArray &callId);

// The device's key when it can encrypt; empty for none and, after a log
// line within a budget of FailureLinesPerMinute, for a key that is not 32
// bytes, so the device gets the generic payload rather than an empty
// encrypted one. Main thread only.
QByteArray usablePushKey(const QByteArray &key);

// The compact JSON of payload encrypted with AesCrypt under key and written
// as base64; empty when encryption fails. key must be 32 bytes.
QString encryptPushPayload(const QJsonObject &payload, const QByteArray &key);

// The incoming-call object in clear, for a device without a key: the
// "callkit." members, the caller's name only when there is one.
QJsonObject plainCallObject(const CallPushNotification &notification);

} // namespace push_notification_sender_impl
