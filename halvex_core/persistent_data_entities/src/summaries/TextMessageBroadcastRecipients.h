/*
 * Declares the broadcast audience as explicit user and room id lists plus two switches for all
 * users and all rooms, with a null form and a byte form.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace persistent_data_entities {

// The audience of a text message broadcast: users, rooms, or everybody.
class TextMessageBroadcastRecipients
{
public:
    TextMessageBroadcastRecipients() = default;
    TextMessageBroadcastRecipients(const QList<qint64> &userIdsToSendTo, bool isSendToAllUsers,
                                   const QList<qint64> &roomIdsToSendTo, bool isSendToAllRooms);

    bool isNull() const { return m_isNull; }
    const QList<qint64> &userIdsToSendTo() const { return m_userIdsToSendTo; }
    bool isSendToAllUsers() const { return m_isSendToAllUsers; }
    const QList<qint64> &roomIdsToSendTo() const { return m_roomIdsToSendTo; }
    bool isSendToAllRooms() const { return m_isSendToAllRooms; }

    // Compares the null flag too, and the lists in order: [1, 2] and [2, 1] differ.
    bool operator==(const TextMessageBroadcastRecipients &other) const = default;

    static TextMessageBroadcastRecipients fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    QString toString() const;

private:
    // Set false only by the full constructor; toByteArray gives an empty array while this flag is
    // true.
    bool m_isNull = true;
    QList<qint64> m_userIdsToSendTo;
    bool m_isSendToAllUsers = false;
    QList<qint64> m_roomIdsToSendTo;
    bool m_isSendToAllRooms = false;
};

} // namespace persistent_data_entities
