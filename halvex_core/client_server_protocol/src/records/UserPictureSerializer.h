#pragma once

#include "framework/FieldCodecs.h"
#include "framework/RecordBody.h"

#include "users/UserPicture.h"

namespace client_server_protocol {

using persistent_data_entities::UserPicture;

// The properties entry holds nothing yet: it is written empty and its
// content is ignored, but it must be a ByteArray.
using UserPictureBody = RecordBody<
    UserPicture, RecordFailureLog::ReaderText, NullRecord::AsZeroBytes,
    RecordEntry<&UserPicture::userId, Int64Entry>, RecordEntry<&UserPicture::imageData, BytesEntry>,
    RecordEntry<&UserPicture::properties,
                RecordBlobEntry<persistent_data_entities::UserPictureProperties>>,
    RecordEntry<&UserPicture::createdUtcMillis, Int64Entry>,
    RecordEntry<&UserPicture::lastModifiedUtcMillis, Int64Entry>>;

using UserPictureSerializer = UserPictureBody;

} // namespace client_server_protocol
