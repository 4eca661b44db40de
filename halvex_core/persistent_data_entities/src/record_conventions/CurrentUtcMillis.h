#pragma once

#include <QtGlobal>

namespace persistent_data_entities {

// Now, in UTC milliseconds since 1970: the one place where the records read
// the clock.
qint64 currentUtcMillis();

} // namespace persistent_data_entities
