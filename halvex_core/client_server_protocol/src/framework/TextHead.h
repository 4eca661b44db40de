#pragma once

// How a message's text form opens, before its own fields. Most classes keep
// the defaults; the texts that log readers know differ for a few.
namespace client_server_protocol {

enum class NullFlagLabel {
    Member, // "m_isNull": a null message prints as ClassName[Null]
    Accessor, // "isNull()": printed like any field, also for a null message
    None, // no null flag: a null message prints its fields
};

struct TextHead
{
    NullFlagLabel nullFlag = NullFlagLabel::Member;
    // Null: the request id is not shown.
    const char *requestIdLabel = "requestId()";
    bool showsError = true;
};

} // namespace client_server_protocol
