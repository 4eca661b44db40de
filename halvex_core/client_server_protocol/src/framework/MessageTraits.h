#pragma once

#include "framework/DecodeFailureLog.h"

#include <span>
#include <string_view>

namespace client_server_protocol {

// What a message class changes in the behaviour that Message gives it. A
// class declares only what differs from the defaults, by member name:
//
//     static constexpr MessageTraits traits{.showsRequestId = false};
//
// A misspelt member does not compile, so no setting is silently ignored.
struct MessageTraits
{
    // What a failed decode logs.
    DecodeFailureLog decodeFailureLog = DecodeFailureLog::WrongArgs;
    // The class declares static bool completeDecoded(Values &values), which
    // checks or derives members once every entry has been read; false gives
    // the null form, after the class's own log line.
    bool completesDecoded = false;
    // The label of the null flag in the text form. Under the default label
    // a null message prints as the short null form "Type[Null]"; under any
    // other the flag is shown, null or not, next to the fields; nullptr
    // leaves the flag out, so a null message prints its fields.
    const char *nullFlagLabel = "m_isNull";
    // Whether the text form shows the request id, and under which label.
    bool showsRequestId = true;
    const char *requestIdLabel = "requestId()";
    // Whether the text form of a response shows the error.
    bool showsError = true;
    // The field names in the order the text form shows them, where it
    // differs from the wire order; every field once. Empty: wire order.
    std::span<const std::string_view> textOrder = {};
};

inline constexpr const char *defaultNullFlagLabel = MessageTraits{}.nullFlagLabel;

} // namespace client_server_protocol
