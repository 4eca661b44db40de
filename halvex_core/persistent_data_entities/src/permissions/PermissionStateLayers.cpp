#include "permissions/PermissionStateLayers.h"

namespace persistent_data_entities {

void PermissionStateLayers::append(PermissionState state, bool canOnlyRestrict)
{
    m_states.append(state);
    m_canOnlyRestrict.append(canOnlyRestrict);
    const qsizetype top = m_states.size() - 1;
    if (top == 0)
        return;

    QList<PermissionState> allowed = PermissionState::allValues();
    // Each rule drops the second state still allowed: first Granted, then Inherited.
    if (canOnlyRestrict)
        allowed.removeAt(1);
    if (m_canOnlyRestrict.at(top - 1) && resolvedBelowLayerBeneathTop() == PermissionState::Denied)
        allowed.removeAt(1);

    if (!allowed.contains(state)) {
        m_states[top] = allowed.contains(PermissionState::Inherited) ? PermissionState::Inherited
                                                                     : PermissionState::Denied;
    }
}

PermissionState PermissionStateLayers::resolvedBelowLayerBeneathTop() const
{
    PermissionState result = m_states.first();
    for (qsizetype i = 1; i < m_states.size() - 2; ++i)
        result = result.overriddenBy(m_states.at(i));
    return result;
}

PermissionState PermissionStateLayers::resolve() const
{
    PermissionState result = PermissionState::Inherited;
    for (PermissionState state : m_states)
        result = result.overriddenBy(state);
    return result;
}

} // namespace persistent_data_entities
