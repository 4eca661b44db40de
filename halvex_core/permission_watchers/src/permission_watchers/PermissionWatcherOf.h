#pragma once

#include "permission_watchers/PermissionWatcher.h"

#include <tuple>

namespace permission_watchers {

// The machinery of every concrete watcher: the class names its action's
// arguments as template arguments and supplies its rule as
//
//     static Permission rule(const PermissionWatcher &watcher, const Arguments &...arguments);
//
// Storing the arguments, evaluating as the constructor's last step and clone
// follow from that. Base is PermissionWatcher, or a concrete watcher whose
// rule runs first inside its own constructor (its constructor takes the
// requester, the engine and the parent).
//
// The rule is static and receives the arguments, so that the evaluation made
// inside this constructor, before the class itself is constructed, touches
// nothing of it. The class therefore adds no members; it declares its
// constructors in the documented order of arguments and forwards them here.
template<typename Derived, typename Base, typename... Arguments>
class PermissionWatcherOf : public Base
{
public:
    using ArgumentTuple = std::tuple<Arguments...>;

    // The action's arguments in template order, as clone passes them.
    PermissionWatcherOf(const ArgumentTuple &arguments, qint64 requesterUserId,
                        engine::Engine *engine, QObject *parent)
        : Base(requesterUserId, engine, parent)
        , m_arguments(arguments)
    {
        this->updatePermission();
    }

    PermissionWatcher *clone(QObject *parent) const override
    {
        return new Derived(m_arguments, this->requesterUserId(), this->engine(), parent);
    }

    Permission determinePermission() const override
    {
        return std::apply(
            [this](const Arguments &...arguments) { return Derived::rule(*this, arguments...); },
            m_arguments);
    }

    const ArgumentTuple &arguments() const { return m_arguments; }

private:
    ArgumentTuple m_arguments;
};

} // namespace permission_watchers
