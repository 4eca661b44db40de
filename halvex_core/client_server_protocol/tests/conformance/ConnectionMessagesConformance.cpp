#include "messages/connection/ConnectionMessageGroup.h"

#include "conformance/ConformanceVisitor.h"

// The group's checks in a unit of their own, so that no unit instantiates
// every message class.
namespace client_server_protocol {

template void addConnectionMessages(ConformanceVisitor &registry);

} // namespace client_server_protocol
