/*
 * Builds one lookup from message type to row out of the seven per-domain row lists the first time
 * a row is asked for, then answers every later lookup from it. The lookup is keyed by the type's
 * 16-bit value and is never changed after it is built, so the rows it hands out stay valid for the
 * whole run.
 */
#include "impl/RequestTable.h"

#include <QDebug>
#include <QHash>

namespace network_message_processor_impl {

namespace {

// Merges the domain lists in their listed order. A type that appears twice trips the assertion in
// debug builds; in builds where Q_ASSERT_X is compiled out, the later row silently replaces the
// earlier one.
QHash<qint16, RequestRow> indexRows()
{
    QHash<qint16, RequestRow> index;
    const QList<QList<RequestRow>> domains{connectionAndSessionRows(), textMessageRows(),
                                           roomRows(),   userRows(),
                                           attachmentRows(), administrationRows(),
                                           mediaAndPresenceRows()};
    for (const QList<RequestRow> &rows : domains) {
        for (const RequestRow &row : rows) {
            Q_ASSERT_X(!index.contains(row.type), "indexRows", "a message type has two rows");
            index.insert(row.type, row);
        }
    }
    return index;
}

} // namespace

const RequestRow *requestRowOf(client_server_protocol::NetworkMessageType type)
{
    // A function-local static, so it is built once on the first call, with thread-safe
    // initialisation guaranteed by the language.
    static const QHash<qint16, RequestRow> index = indexRows();
    const auto found = index.constFind(type.toInt16());
    // The pointer is into the static hash, so it never dangles.
    return found == index.constEnd() ? nullptr : &found.value();
}

} // namespace network_message_processor_impl
