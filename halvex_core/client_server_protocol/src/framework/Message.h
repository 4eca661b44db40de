#pragma once

#include "framework/BodyReader.h"
#include "framework/DecodeFailureLog.h"
#include "framework/FieldCodecs.h"
#include "framework/MessageField.h"
#include "framework/MessageTraits.h"
#include "framework/Request.h"
#include "framework/Response.h"

#include "prime/ToStringBuilder.h"

#include <array>
#include <string_view>
#include <tuple>
#include <utility>
#include <type_traits>
#include <utility>

namespace client_server_protocol {

// What a body holds before the class's own members.
enum class BodyLayout {
    Request, // Int32 request id
    Response, // Int32 request id, ByteArray error
    ResponseWithoutErrorEntry, // Int32 request id; the error never travels
    Notification, // nothing: events, broadcasts and commands
};

template<BodyLayout Layout>
using BodyLayoutBase
        = std::conditional_t<Layout == BodyLayout::Request, Request,
                             std::conditional_t<Layout == BodyLayout::Notification, NetworkMessage,
                                                Response>>;

// The machinery of every message class. A class names its type, its body
// layout and its fields in wire order (see MessageField.h); decoding,
// encoding, the text form, the constructors and copying follow from that.
//
// Constructors, by layout:
//   all: X() gives the null form
//   Request: X(int requestId, fields...)
//   Response kinds: X(int requestId, const ResponseError &) with null members,
//     and with fields: X(int requestId, fields...) with NoError and
//     X(int requestId, const ResponseError &, fields...)
//   Notification: X(fields...), or X(bool isNull) when there are no fields
//
// What a class changes in that behaviour it states in its MessageTraits
// (MessageTraits.h), as a static member named traits.
template<typename Derived, BodyLayout Layout, NetworkMessageType::Value TypeValue,
         typename... Fields>
class Message : public BodyLayoutBase<Layout>
{
    using Base = BodyLayoutBase<Layout>;

protected:
    // The members in field order, as fromArgs reads them.
    using Values = std::tuple<typename Fields::Value...>;

private:
    static constexpr bool hasRequestId = Layout != BodyLayout::Notification;
    static constexpr bool isResponseLayout
            = Layout == BodyLayout::Response || Layout == BodyLayout::ResponseWithoutErrorEntry;
    static constexpr bool isNotificationLayout = Layout == BodyLayout::Notification;
    static constexpr bool hasFields = sizeof...(Fields) > 0;
    static constexpr qint64 headerEntryCount
            = Layout == BodyLayout::Response ? 2 : (hasRequestId ? 1 : 0);

    struct Decoded
    {
        int requestId = 0;
        ResponseError error;
        Values values;
    };

public:
    static constexpr NetworkMessageType::Value messageType = TypeValue;
    // The defaults; a class declares its own traits to change them.
    static constexpr MessageTraits traits{};
    static constexpr BodyLayout bodyLayout = Layout;
    using FieldList = std::tuple<Fields...>;

    Message()
        requires(!isNotificationLayout)
        : Base(TypeValue)
        , m_values(Fields::nullValue()...)
    {
    }
    Message()
        requires isNotificationLayout
        : Base(TypeValue, true)
        , m_values(Fields::nullValue()...)
    {
    }

    explicit Message(int requestId, const typename Fields::Value &...values)
        requires(Layout == BodyLayout::Request)
        : Base(TypeValue, requestId)
        , m_values(values...)
    {
    }

    Message(int requestId, const ResponseError &error)
        requires isResponseLayout
        : Base(TypeValue, requestId, error)
        , m_values(Fields::nullValue()...)
    {
    }
    Message(int requestId, const typename Fields::Value &...values)
        requires(isResponseLayout && hasFields)
        : Base(TypeValue, requestId, ResponseError())
        , m_values(values...)
    {
    }
    Message(int requestId, const ResponseError &error, const typename Fields::Value &...values)
        requires(isResponseLayout && hasFields)
        : Base(TypeValue, requestId, error)
        , m_values(values...)
    {
    }

    explicit Message(const typename Fields::Value &...values)
        requires(isNotificationLayout && hasFields)
        : Base(TypeValue, false)
        , m_values(values...)
    {
    }
    explicit Message(bool isNull)
        requires(isNotificationLayout && !hasFields)
        : Base(TypeValue, isNull)
    {
    }

    // Only fromArgs can make a Decoded.
    explicit Message(Decoded &&decoded)
        requires(Layout == BodyLayout::Request)
        : Base(TypeValue, decoded.requestId)
        , m_values(std::move(decoded.values))
    {
    }
    explicit Message(Decoded &&decoded)
        requires isResponseLayout
        : Base(TypeValue, decoded.requestId, decoded.error)
        , m_values(std::move(decoded.values))
    {
    }
    explicit Message(Decoded &&decoded)
        requires isNotificationLayout
        : Base(TypeValue, false)
        , m_values(std::move(decoded.values))
    {
    }

    // The message from its body, or the null form after a critical log line.
    static Derived fromArgs(const ArgList &args)
    {
        BodyReader reader(args);
        Decoded decoded;
        if (readHeader(reader, &decoded)
            && readFields(reader, &decoded.values, std::index_sequence_for<Fields...>())) {
            static_assert(Derived::traits.completesDecoded
                                  || !requires { &Derived::completeDecoded; },
                          "completeDecoded is called only with traits.completesDecoded");
            if constexpr (Derived::traits.completesDecoded) {
                if (!Derived::completeDecoded(decoded.values))
                    return Derived();
            }
            return Derived(std::move(decoded));
        }
        logDecodeFailure(TypeValue, Derived::traits.decodeFailureLog, args, reader.errorText(),
                         hasSecretFields);
        return Derived();
    }

    ArgList toArgs() const override
    {
        ArgList args;
        writeHeader(&args);
        writeFields(&args, std::index_sequence_for<Fields...>());
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(NetworkMessageType{TypeValue}.name());
        if constexpr (Derived::traits.nullFlagLabel != nullptr)
            builder.addBool(QLatin1String(Derived::traits.nullFlagLabel), this->isNull());
        addHeaderText(&builder);
        if constexpr (!Derived::traits.textOrder.empty())
            addFieldTextsInTextOrder(&builder,
                                     std::make_index_sequence<Derived::traits.textOrder.size()>());
        else
            addFieldTexts(&builder, std::index_sequence_for<Fields...>());
        return builder.toString();
    }

protected:
    // The member of the given name in decoded values, for completeDecoded.
    template<FixedString Name>
    static auto &valueIn(Values &values)
    {
        return std::get<fieldIndex(Name.view())>(values);
    }

    // The member of the given name, for the accessors of the class.
    template<FixedString Name>
    const auto &value() const
    {
        constexpr std::size_t index = fieldIndex(Name.view());
        static_assert(index < sizeof...(Fields), "the message has no field of that name");
        return std::get<index>(m_values);
    }

private:
    static constexpr std::size_t fieldIndex(std::string_view name)
    {
        constexpr std::array<std::string_view, sizeof...(Fields)> names{Fields::name.view()...};
        for (std::size_t index = 0; index < names.size(); ++index)
            if (names[index] == name)
                return index;
        return names.size();
    }

    template<std::size_t FieldNumber>
    static constexpr qint64 entryIndex()
    {
        constexpr std::array<int, sizeof...(Fields)> entryCounts{
                Fields::CodecType::entryCount...};
        qint64 index = headerEntryCount;
        for (std::size_t field = 0; field < FieldNumber; ++field)
            index += entryCounts[field];
        return index;
    }

    // A body that does not read may have its entries anywhere, so a class
    // with a secret hides all text and bytes in its failure line.
    static constexpr bool hasSecretFields = (Fields::isSecret || ...);

    static bool readHeader(BodyReader &reader, Decoded *decoded)
    {
        if constexpr (hasRequestId) {
            if (!Int32Entry::read(reader, 0, &decoded->requestId))
                return false;
        }
        if constexpr (Layout == BodyLayout::Response) {
            QByteArray errorBytes;
            if (!BytesEntry::read(reader, 1, &errorBytes))
                return false;
            decoded->error = ResponseError::fromByteArray(errorBytes);
        }
        return true;
    }

    template<std::size_t... FieldNumbers>
    static bool readFields([[maybe_unused]] BodyReader &reader, [[maybe_unused]] Values *values,
                           std::index_sequence<FieldNumbers...>)
    {
        return (readField<FieldNumbers>(reader, &std::get<FieldNumbers>(*values)) && ...);
    }

    template<std::size_t FieldNumber, typename Value>
    static bool readField(BodyReader &reader, Value *value)
    {
        using FieldType = std::tuple_element_t<FieldNumber, std::tuple<Fields...>>;
        constexpr qint64 index = entryIndex<FieldNumber>();
        if (!FieldType::Presence::isPresent(reader.count(), index)) {
            *value = FieldType::absentValue();
            return true;
        }
        return FieldType::CodecType::read(reader, index, value);
    }

    void writeHeader(ArgList *args) const
    {
        if constexpr (hasRequestId)
            args->appendInt32(this->requestId());
        if constexpr (Layout == BodyLayout::Response)
            args->appendByteArray(this->error().toByteArray());
    }

    template<std::size_t... FieldNumbers>
    void writeFields([[maybe_unused]] ArgList *args, std::index_sequence<FieldNumbers...>) const
    {
        (Fields::CodecType::write(*args, std::get<FieldNumbers>(m_values)), ...);
    }

    void addHeaderText(ToStringBuilder *builder) const
    {
        if constexpr (hasRequestId && Derived::traits.showsRequestId)
            builder->addInt(QLatin1String(Derived::traits.requestIdLabel), this->requestId());
        if constexpr (isResponseLayout && Derived::traits.showsError)
            builder->addString(QStringLiteral("error().toString()"), this->error().toString());
    }

    template<std::size_t... FieldNumbers>
    void addFieldTexts([[maybe_unused]] ToStringBuilder *builder,
                       std::index_sequence<FieldNumbers...>) const
    {
        (Fields::addText(*builder, std::get<FieldNumbers>(m_values)), ...);
    }

    template<std::size_t... TextNumbers>
    void addFieldTextsInTextOrder(ToStringBuilder *builder,
                                  std::index_sequence<TextNumbers...>) const
    {
        static_assert(sizeof...(TextNumbers) == sizeof...(Fields),
                      "the text order names every field once");
        (addFieldText<fieldIndex(Derived::traits.textOrder[TextNumbers])>(builder), ...);
    }

    template<std::size_t FieldNumber>
    void addFieldText(ToStringBuilder *builder) const
    {
        static_assert(FieldNumber < sizeof...(Fields), "the message has no field of that name");
        std::tuple_element_t<FieldNumber, std::tuple<Fields...>>::addText(
                *builder, std::get<FieldNumber>(m_values));
    }

    Values m_values;
};

template<typename Derived, NetworkMessageType::Value TypeValue, typename... Fields>
using RequestMessage = Message<Derived, BodyLayout::Request, TypeValue, Fields...>;

template<typename Derived, NetworkMessageType::Value TypeValue, typename... Fields>
using ResponseMessage = Message<Derived, BodyLayout::Response, TypeValue, Fields...>;

template<typename Derived, NetworkMessageType::Value TypeValue, typename... Fields>
using ResponseWithoutErrorEntryMessage
        = Message<Derived, BodyLayout::ResponseWithoutErrorEntry, TypeValue, Fields...>;

// Events, broadcasts and commands.
template<typename Derived, NetworkMessageType::Value TypeValue, typename... Fields>
using NotificationMessage = Message<Derived, BodyLayout::Notification, TypeValue, Fields...>;

} // namespace client_server_protocol
