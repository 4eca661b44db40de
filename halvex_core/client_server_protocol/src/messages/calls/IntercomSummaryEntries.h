#pragma once

#include "framework/FieldCodecs.h"

#include "intercom/UserIntercomSummary.h"

namespace client_server_protocol {

// A user's intercom summary as five entries: the user id, then the room ids
// of the four peer lists in the record's order.
struct IntercomSummaryEntries
{
    using Value = persistent_data_entities::UserIntercomSummary;
    static constexpr int entryCount = 5;

    static bool read(BodyReader &reader, qint64 index, Value *out);
    static void write(ArgList &args, const Value &value);
};

} // namespace client_server_protocol
