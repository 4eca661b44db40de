#pragma once

#include "engine/EngineEvent.h"
#include "engine/EngineEventField.h"

#include <tuple>
#include <utility>

namespace engine {

// The machinery of every event class: the class names its type and its
// members in constructor order (see EngineEventField.h); the constructor,
// the storage of the copied values and the text form follow from that. The
// class adds one named accessor per member over field<index>().
template<EngineEventType::Value TypeValue, typename... Fields>
class EngineEventOf : public EngineEvent
{
public:
    static constexpr EngineEventType::Value eventType = TypeValue;

    explicit EngineEventOf(const typename Fields::Value &...values)
        : EngineEvent(TypeValue)
        , m_values(values...)
    {
    }

    // The class name, then the printed members: RoomCreatedEngineEvent[m_roomId=4].
    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        addTexts(builder, std::index_sequence_for<Fields...>());
        return builder.toString();
    }

protected:
    template<std::size_t index> const auto &field() const { return std::get<index>(m_values); }

private:
    template<std::size_t... indexes>
    void addTexts(ToStringBuilder &builder, std::index_sequence<indexes...>) const
    {
        (Fields::addText(builder, std::get<indexes>(m_values)), ...);
    }

    std::tuple<typename Fields::Value...> m_values;
};

} // namespace engine
