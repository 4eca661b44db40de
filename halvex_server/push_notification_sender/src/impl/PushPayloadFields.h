#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class CallPushNotification;
class LogLineBudget;

namespace push_notification_sender_impl {

// The value forms that APNs and FCM payloads share: identifiers as the
// decimal text of the number, the server id as lower-case hex, the call id
// as a lower-case UUID without braces.
QString pushIdText(qint64 id);
QString pushServerIdText(const QByteArray &serverId);
// The all-zero UUID for an id that is not 16 bytes long.
QString pushCallIdText(const QByteArray &callId);

// The device's key when it can encrypt; empty for none and for a key that
// is not 32 bytes, so the device gets the generic payload rather than an
// empty encrypted one.
QByteArray usablePushKey(const QByteArray &key);
// Requests refuse such keys, so only a session restored from before brings
// one: one warning per push, within the budget, for a key that is neither
// empty nor 32 bytes.
void warnOfUnusablePushKey(const QByteArray &key, LogLineBudget &budget);

// The compact JSON of payload encrypted with AesCrypt under key and written
// as base64; empty when encryption fails. key must be 32 bytes.
QString encryptPushPayload(const QJsonObject &payload, const QByteArray &key);

// The incoming-call object in clear, for a device without a key: the
// "callkit." members, the caller's name only when there is one.
QJsonObject plainCallObject(const CallPushNotification &notification);

} // namespace push_notification_sender_impl
