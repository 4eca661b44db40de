#pragma once

#include "prime/Enumeration.h"

#define HALVEX_APPEND_ATTACHMENT_CHUNK_ERROR_VALUES(X)                                             \
    X(Ok, 0)                                                                                       \
    X(AttachmentNotFoundByAttachmentIdError, 1)                                                    \
    X(WrongAttachmentStateError, 2)                                                                \
    X(WrongChunkOffsetError, 3)                                                                    \
    X(ChunkDataTooLongError, 4)                                                                    \
    X(FileWriteError, 5)                                                                           \
    X(UnknownError, 6)

// The outcome of appending an upload chunk. A number this server does not
// know reads as Ok, as clients of every version expect.
class AppendAttachmentChunkError : public Enumeration<AppendAttachmentChunkError, qint8>
{
    HALVEX_ENUMERATION(AppendAttachmentChunkError, qint8,
                       HALVEX_APPEND_ATTACHMENT_CHUNK_ERROR_VALUES, Ok,
                       "Unexpected value:", UnknownNumberName::LoggedPlain, AllValues::NotListed)
};
