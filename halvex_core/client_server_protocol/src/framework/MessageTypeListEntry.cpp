/*
 * Encodes a list of message types as one Int16Vector entry of their numbers and prints them as a
 * number list. On read each number becomes a NetworkMessageType with no range check.
 */
#include "framework/MessageTypeListEntry.h"

namespace client_server_protocol {

namespace {

QList<qint16> numbersOf(const QList<NetworkMessageType> &types)
{
    QList<qint16> numbers;
    numbers.reserve(types.size());
    for (NetworkMessageType type : types)
        numbers.append(type.toInt16());
    return numbers;
}

} // namespace

bool MessageTypeListEntry::read(BodyReader &reader, qint64 index, Value *out)
{
    QList<qint16> numbers;
    // A failed read returns before *out is assigned, so the caller's value is left as it was.
    if (!reader.read(index, &ArgList::getInt16Vector, "QVector<qint16>", &numbers))
        return false;
    Value types;
    types.reserve(numbers.size());
    for (qint16 number : numbers)
        types.append(NetworkMessageType(number));
    *out = types;
    return true;
}

void MessageTypeListEntry::write(ArgList &args, const Value &value)
{
    args.appendInt16Vector(numbersOf(value));
}

void AsTypeNumbers::add(ToStringBuilder &builder, const QString &label,
                        const QList<NetworkMessageType> &types)
{
    builder.addInt16List(label, numbersOf(types));
}

} // namespace client_server_protocol
