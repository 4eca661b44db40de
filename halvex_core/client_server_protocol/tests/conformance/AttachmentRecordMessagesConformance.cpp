#include "messages/attachments/AttachmentRecordMessageGroup.h"

#include "conformance/ConformanceVisitor.h"

// The group's checks in a unit of their own, so that no unit instantiates
// every message class.
namespace client_server_protocol {

template void addAttachmentRecordMessages(ConformanceVisitor &registry);

} // namespace client_server_protocol
