/*
 * Describes one message member at compile time. Message reads its name, codec, presence rule and
 * text rule from here, and calls nullValue, absentValue and addText while building, decoding and
 * printing a message. Options are found by kind; without one, Required and AsValue apply.
 */
#pragma once

#include "framework/FieldOptions.h"
#include "framework/FieldText.h"

#include <QString>

namespace client_server_protocol {

// One member of a message in wire order: its name (the member name of the
// text form and of the accessor lookup), its codec and its options.
template<FixedString Name, typename Codec, typename... Options>
struct Field
{
    using CodecType = Codec;
    using Value = typename Codec::Value;
    using Presence = typename FindOption<PresenceOption, Required, Options...>::Type;
    using Text = typename FindOption<TextOption, AsValue, Options...>::Type;

    static constexpr auto name = Name;
    static constexpr bool isSecret = hasOption<SecrecyOption, Options...>;

    static Value nullValue()
    {
        if constexpr (hasOption<NullValueOption, Options...>)
            return Value(FindOption<NullValueOption, void, Options...>::Type::value);
        else
            return Value();
    }

    static Value absentValue()
    {
        // An absent entry takes the AbsentValueOption first, then the codec's own absentValue, and
        // only then the null value.
        if constexpr (hasOption<AbsentValueOption, Options...>)
            return Value(FindOption<AbsentValueOption, void, Options...>::Type::value);
        else if constexpr (requires { Codec::absentValue(); })
            return Codec::absentValue();
        else
            return nullValue();
    }

    static void addText(ToStringBuilder &builder, const Value &value)
    {
        Text::add(builder, label(), value);
    }

private:
    static QString label()
    {
        // The text form uses the LabelOption text when one is given, else the field name itself.
        if constexpr (hasOption<LabelOption, Options...>)
            return FindOption<LabelOption, void, Options...>::Type::text.toQString();
        else
            return Name.toQString();
    }
};

} // namespace client_server_protocol
