#pragma once

#include <QString>

namespace execution_monitor_impl {

// The reader's text for a fault signal and its si_code.
QString faultDescription(int signalNumber, int signalCode, bool isStackOverflow);

} // namespace execution_monitor_impl
