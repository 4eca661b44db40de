/*
 * Declares the issue statuses as a qint8 enumeration built from a name and number list.
 */
#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// Where an issue stands; 6 was retired and is no value.
#define HALVEX_ISSUE_STATUS_VALUES(X)                                                              \
    X(Backlog, 1)                                                                                  \
    X(ToDo, 2)                                                                                     \
    X(InProgress, 3)                                                                               \
    X(ToVerify, 4)                                                                                 \
    X(Done, 5)                                                                                     \
    X(Declined, 7)

// Numbers rise from Backlog 1 to Done 5; Declined takes 7, so no listed status has 6.
class IssueStatus : public Enumeration<IssueStatus, qint8>
{
    // A new status needs a free number other than 6 that fits in qint8, at most 127.
    HALVEX_ENUMERATION(IssueStatus, qint8, HALVEX_ISSUE_STATUS_VALUES, Backlog,
                       "Unexpected value:", UnknownNumberName::LoggedQuoted, AllValues::Listed)
};

} // namespace persistent_data_entities
