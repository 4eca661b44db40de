/*
 * Maps 16-bit message type values to their table position, name and compression choice. One table,
 * built from the type list macro, pairs each value with its name. A lookup array indexed by value
 * gives the position of every value from 0 to the highest type. The compression mark lies above
 * that range, so it is handled apart as the table's last entry. Checked conversion, naming and the
 * list of all values all go through this table.
 */
#include "framework/NetworkMessageType.h"

#include <QDebug>

#include <array>

namespace client_server_protocol {

namespace {

struct TypeEntry
{
    qint16 value;
    const char *name;
};

constexpr TypeEntry typeTable[] = {
#define HALVEX_TYPE_ENTRY(name, value) {value, #name},
    HALVEX_NETWORK_MESSAGE_TYPES(HALVEX_TYPE_ENTRY)
#undef HALVEX_TYPE_ENTRY
};

constexpr int typeCount = int(std::size(typeTable));
static_assert(typeCount == 296);

// The mark is assumed to be the table's last entry; the assertion below stops any build where the
// list puts it elsewhere.
constexpr int compressionMarkPosition = typeCount - 1;
static_assert(typeTable[compressionMarkPosition].value
              == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark);

// Table position of every value from 0 to the highest message type; -1 for gaps.
constexpr auto positionByValue = [] {
    std::array<int, NetworkMessageType::maxMessageTypeValue + 1> positions{};
    positions.fill(-1);
    // The loop stops before the mark, because the mark's value lies above maxMessageTypeValue and
    // positionOf finds it on its own.
    for (int position = 0; position < compressionMarkPosition; ++position)
        positions[typeTable[position].value] = position;
    return positions;
}();

int positionOf(qint16 value)
{
    if (value == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark)
        return compressionMarkPosition;
    // Negative values and values above the highest type would fall outside positionByValue. They
    // give -1, just as gaps inside the range do.
    if (value < 0 || value > NetworkMessageType::maxMessageTypeValue)
        return -1;
    return positionByValue[value];
}

} // namespace

NetworkMessageType NetworkMessageType::fromInt16Value(short value)
{
    // Gaps, out-of-range numbers and negatives all come out as Unknown, so a caller cannot tell
    // them apart from a real Unknown.
    if (positionOf(value) < 0) {
        qCritical() << "Unexpected value:" << value;
        return Unknown;
    }
    return NetworkMessageType(qint16(value));
}

QString NetworkMessageType::name() const
{
    const int position = positionOf(m_value);
    if (position < 0) {
        qCritical() << "Unexpected m_value:" << QString::number(m_value);
        return QString::number(m_value);
    }
    return QLatin1String(typeTable[position].name);
}

bool NetworkMessageType::isCompressible() const
{
    switch (m_value) {
    case UserPictureResponse:
    case CameraSnapshotBroadcast:
    case UserPictureChangedEvent:
    case TransmitAudioFrameCommand:
    case AudioFrameEvent:
    case TransmitSvcVideoFrameRequest:
    case SvcVideoFrameEvent:
    case SetUserPictureRequest:
    case UserThumbnailsResponse:
    case SendScreenVideoFrameRequest:
    case ScreenVideoFrameEvent:
        return false; // pictures and media frames are compressed already
    default:
        return true;
    }
}

const QList<NetworkMessageType> &NetworkMessageType::allValues()
{
    // Built once on the first call, even when first calls run at the same time, as with any
    // function-local static. The order is table order.
    static const QList<NetworkMessageType> values = [] {
        QList<NetworkMessageType> list;
        list.reserve(typeCount);
        for (const TypeEntry &entry : typeTable)
            list.append(NetworkMessageType(entry.value));
        return list;
    }();
    return values;
}

} // namespace client_server_protocol
