/*
 * Declares the issue kinds as a qint8 enumeration built from a name and number list.
 */
#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// The kind of an issue.
#define HALVEX_ISSUE_TYPE_VALUES(X)                                                                \
    X(Task, 1)                                                                                     \
    X(Subtask, 2)                                                                                  \
    X(Bug, 3)                                                                                      \
    X(Epic, 4)                                                                                     \
    X(Story, 5)                                                                                    \
    X(FeatureRequest, 6)                                                                           \
    X(MergeRequest, 7)

// Numbers run 1 to 7 without gaps, so 0 and anything above 7 name no kind.
class IssueType : public Enumeration<IssueType, qint8>
{
    // Task, the first entry at 1, is the value handed to the macro right after the list; a new
    // kind would take 8, within the qint8 limit of 127.
    HALVEX_ENUMERATION(IssueType, qint8, HALVEX_ISSUE_TYPE_VALUES, Task,
                       "Unexpected value:", UnknownNumberName::LoggedQuoted, AllValues::Listed)
};

} // namespace persistent_data_entities
