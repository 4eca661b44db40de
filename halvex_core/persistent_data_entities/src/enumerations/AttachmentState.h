/*
 * Declares the attachment states as a qint8 enumeration built from a list of name and number
 * pairs.
 */
#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// Where an attachment stands in upload and verification, in the order of the phases.
#define HALVEX_ATTACHMENT_STATE_VALUES(X)                                                          \
    X(Initial, 1)                                                                                  \
    X(ChecksumCalculationOnClientSideInProgress, 5)                                                \
    X(ChecksumCalculationOnClientSideFailed, 7)                                                    \
    X(UploadFromClientToServerInProgress, 8)                                                       \
    X(UploadFromClientToServerFailed, 9)                                                           \
    X(ChecksumVerificationOnServerSideInProgress, 12)                                              \
    X(ChecksumVerificationOnServerSideMismatch, 13)                                                \
    X(ChecksumVerificationOnServerSideFailed, 14)                                                  \
    X(ReadyForDownloadFromServerToClient, 15)

// Numbers rise with the phases; each failed or mismatch state sits above its phase's in-progress
// number and below the next phase, e.g. UploadFromClientToServerFailed 9 lies between 8 and 12.
class AttachmentState : public Enumeration<AttachmentState, qint8>
{
    // The unlisted numbers 2 to 4, 6, 10 and 11 name no state, and every listed number fits the
    // qint8 limit of 127.
    HALVEX_ENUMERATION(AttachmentState, qint8, HALVEX_ATTACHMENT_STATE_VALUES, Initial,
                       "Unexpected intValue:", UnknownNumberName::LoggedPlain, AllValues::NotListed)
};

} // namespace persistent_data_entities
