#pragma once

#include "framework/BodyReader.h"
#include "framework/FieldText.h"
#include "framework/NetworkMessageType.h"

#include "serialization/ArgList.h"

#include <QList>

namespace client_server_protocol {

// Message types in one Int16Vector entry. A peer's numbers are kept as sent,
// unchecked: a newer peer knows types that this side does not.
struct MessageTypeListEntry
{
    using Value = QList<NetworkMessageType>;
    static constexpr int entryCount = 1;

    static bool read(BodyReader &reader, qint64 index, Value *out);
    static void write(ArgList &args, const Value &value);
};

// The type numbers in braces.
struct AsTypeNumbers
{
    using OptionKind = TextOption;

    static void add(ToStringBuilder &builder, const QString &label,
                    const QList<NetworkMessageType> &types);
};

} // namespace client_server_protocol
