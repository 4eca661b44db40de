#pragma once

#include "prime/LogLineBudget.h"

#include <QString>

namespace push_notification_sender_impl {

// The one warning a minute, with the count, about pushes dropped because a
// bounded line of them was full.
class PushOverflowLog
{
public:
    // what: the line, as "pushes waiting for APNs"; setting: the key of the
    // push configuration that bounds it.
    PushOverflowLog(QString what, QString setting);

    // One push dropped, the oldest first, from a line of at most bound.
    void dropped(qsizetype bound);

private:
    QString m_what;
    QString m_setting;
    LogLineBudget m_budget;
};

} // namespace push_notification_sender_impl
