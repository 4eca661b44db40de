/*
 * Throttles the overflow warning through a LogLineBudget and folds the drops it held back into the
 * next line's count.
 */
#include "impl/PushOverflowLog.h"

#include <QDebug>

namespace push_notification_sender_impl {

PushOverflowLog::PushOverflowLog(QString what, QString setting)
    : m_what(std::move(what))
    , m_setting(std::move(setting))
    , m_budget(1, 60000)
{
}

void PushOverflowLog::dropped(qsizetype bound)
{
    if (!m_budget.mayLog())
        return;
    // If 4 drops were held back since the last line, this one reports 5.
    const qint64 count = 1 + m_budget.takeLinesLeftOut();
    qWarning().noquote() << QStringLiteral("%1 %2 dropped since the last such line, the oldest "
                                           "first: at most %3 may wait (\"%4\").")
                                    .arg(count)
                                    .arg(m_what)
                                    .arg(bound)
                                    .arg(m_setting);
}

} // namespace push_notification_sender_impl
