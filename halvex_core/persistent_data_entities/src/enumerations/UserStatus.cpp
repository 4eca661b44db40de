#include "enumerations/UserStatus.h"

namespace persistent_data_entities {

namespace {

// Rows: current status, columns: new status, both in the order of the numbers.
constexpr bool allowedTransitions[3][3] = {
    // to Active, to Suspended, to DeletionInProgress
    {false, true, true}, // from Active
    {true, false, true}, // from Suspended
    {false, true, false}, // from DeletionInProgress
};

} // namespace

bool UserStatus::isTransitionAllowed(Value newValue) const
{
    if (newValue < Active || newValue > DeletionInProgress) {
        qCritical() << "Unexpected newValue:" << int(newValue);
        return false;
    }
    if (m_value < Active || m_value > DeletionInProgress)
        return newValue == DeletionInProgress;
    return allowedTransitions[m_value][newValue];
}

} // namespace persistent_data_entities
