#pragma once

#include "framework/FixedString.h"

#include <QtGlobal>

#include <type_traits>

// Options of a message field beside its codec: when an optional trailing
// entry is read, the value of a null message and of an entry that an older
// peer did not send, a label that differs from the member name, and secrecy.
namespace client_server_protocol {

struct PresenceOption
{
};
struct NullValueOption
{
};
struct AbsentValueOption
{
};
struct LabelOption
{
};
struct SecrecyOption
{
};

// The entry must be there (the default).
struct Required
{
    using OptionKind = PresenceOption;
    static constexpr bool isPresent(qint64, qint64) { return true; }
};

// Read when the body holds at least Count entries; else the absent value.
template<int Count>
struct WhenCountAtLeast
{
    using OptionKind = PresenceOption;
    static constexpr bool isPresent(qint64 count, qint64) { return count >= Count; }
};

// Read only when the body holds exactly Count entries.
template<int Count>
struct WhenCountExactly
{
    using OptionKind = PresenceOption;
    static constexpr bool isPresent(qint64 count, qint64) { return count == Count; }
};

// Read when the body reaches the field's first entry.
struct WhenPresent
{
    using OptionKind = PresenceOption;
    static constexpr bool isPresent(qint64 count, qint64 index) { return count > index; }
};

template<auto Value>
struct NullValue
{
    using OptionKind = NullValueOption;
    static constexpr auto value = Value;
};

template<auto Value>
struct AbsentValue
{
    using OptionKind = AbsentValueOption;
    static constexpr auto value = Value;
};

// A password, a key, a token or a session id: no log line shows the entry,
// not even the "Wrong args:" line of a body that does not read.
struct Secret
{
    using OptionKind = SecrecyOption;
};

template<FixedString Text>
struct Label
{
    using OptionKind = LabelOption;
    static constexpr auto text = Text;
};

// The first option of the kind, or Default.
template<typename Kind, typename Default, typename... Options>
struct FindOption
{
    using Type = Default;
};

template<typename Kind, typename Default, typename First, typename... Rest>
struct FindOption<Kind, Default, First, Rest...>
{
    using Type = std::conditional_t<std::is_same_v<typename First::OptionKind, Kind>, First,
                                    typename FindOption<Kind, Default, Rest...>::Type>;
};

template<typename Kind, typename... Options>
constexpr bool hasOption = (std::is_same_v<typename Options::OptionKind, Kind> || ...);

} // namespace client_server_protocol
