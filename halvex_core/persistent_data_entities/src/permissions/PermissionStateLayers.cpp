/*
 * Stacks one permission's states, bottom first. Restricting layers weaken their top state on
 * append, and resolve folds the result upward from Inherited. append must see the previous top's
 * flag before storing the new one, and each adjustment depends on the states already stacked.
 */
#include "permissions/PermissionStateLayers.h"

namespace persistent_data_entities {

void PermissionStateLayers::append(PermissionState state, bool canOnlyRestrict)
{
    // Read before the overwrite on the next line; afterwards the beneath layer's flag would be
    // lost.
    const bool layerBeneathCanOnlyRestrict = m_topCanOnlyRestrict;
    m_states.append(state);
    m_topCanOnlyRestrict = canOnlyRestrict;
    if (m_states.size() == 1)
        return;

    // Each rule takes one more state away: the first Granted, the second
    // Inherited as well, which leaves Denied alone.
    const int rules = int(canOnlyRestrict)
        + int(layerBeneathCanOnlyRestrict
              && resolvedBelowLayerBeneathTop() == PermissionState::Denied);
    PermissionState &top = m_states.last();
    if (rules == 1 && top == PermissionState::Granted)
        top = PermissionState::Inherited;
    else if (rules == 2 && top != PermissionState::Denied)
        top = PermissionState::Denied;
}

PermissionState PermissionStateLayers::resolvedBelowLayerBeneathTop() const
{
    PermissionState result = m_states.first();
    // Folds the first state with those up to the third from the top; with only two states, it
    // returns the first.
    for (qsizetype i = 1; i < m_states.size() - 2; ++i)
        result = result.overriddenBy(m_states.at(i));
    return result;
}

PermissionState PermissionStateLayers::resolve() const
{
    // Starting from Inherited makes an empty stack resolve to Inherited.
    PermissionState result = PermissionState::Inherited;
    for (PermissionState state : m_states)
        result = result.overriddenBy(state);
    return result;
}

} // namespace persistent_data_entities
