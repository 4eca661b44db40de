#pragma once

#include "framework/FieldCodecs.h"
#include "framework/RecordBody.h"
#include "framework/RecordList.h"

#include "attachments/AttachmentSet.h"

namespace client_server_protocol {

using persistent_data_entities::Attachment;
using persistent_data_entities::AttachmentSet;

using AttachmentBody = RecordBody<
    Attachment, RecordFailureLog::ReaderText, NullRecord::AsZeroBytes,
    RecordEntry<&Attachment::attachmentId, Int64Entry>,
    RecordEntry<&Attachment::textMessageId, Int64Entry>,
    RecordEntry<&Attachment::roomId, Int64Entry>,
    RecordEntry<&Attachment::attachmentState,
                Int8EnumEntry<persistent_data_entities::AttachmentState>>,
    RecordEntry<&Attachment::fileName, StringEntry>, RecordEntry<&Attachment::fileSize, Int64Entry>,
    RecordEntry<&Attachment::fileChecksum, BytesEntry>,
    RecordEntry<&Attachment::properties,
                RecordBlobEntry<persistent_data_entities::AttachmentProperties>>,
    RecordEntry<&Attachment::createdUtcMillis, Int64Entry>,
    RecordEntry<&Attachment::lastModifiedUtcMillis, Int64Entry>>;

// Attachments inside message bodies, one or a set.
class AttachmentSerializer : public RecordSerializer<AttachmentBody, AttachmentSet>
{
};

} // namespace client_server_protocol
