/*
 * Table tests of how attachment message bodies decode, comparing each class's text form after
 * fromArgs and counting "Wrong args:" log lines, plus one check of entry order in a written
 * request. Bodies come from bodyOf, so each value's C++ type picks its wire type; the mistyped
 * rows depend on that, for example 1024 without qint64 is written as Int32.
 */
#include "BodyCases.h"
#include "messages/attachments/AttachmentMessageGroup.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

using namespace client_server_protocol;

namespace {

class AttachmentMessagesTest : public test_support::LogCapturingTest
{
};

TEST_F(AttachmentMessagesTest, bodiesReadByTheirClassRules)
{
    // The rows pin the decoders' rules: a mistyped entry gives the null form, a missing page size
    // falls back to 10 and so does an extra entry after it, ids take eight raw bytes each so 15
    // bytes give one id and drop a seven-byte tail, a reversed range is kept as given, and error
    // bytes that are no list give an empty NoError error.
    const DecodedTextCase cases[] = {
        {"new message for an attachment", &decodedText<CreateAttachmentRequest>,
         bodyOf(0, qint64(5), qint64(-1), QStringLiteral("report.pdf"), qint64(1024)),
         "CreateAttachmentRequest[requestId()=0, m_textMessageId=-1, m_roomId=5, "
         "m_fileName=report.pdf, m_fileSize=1024]"},
        {"file size of another type", &decodedText<CreateAttachmentRequest>, bodyOf(0, qint64(5), qint64(-1), QStringLiteral("report.pdf"), 1024),
         "CreateAttachmentRequest[Null]"},
        {"one raw id", &decodedText<AttachmentsRequest>, bodyOf(1, QByteArray("\x07\x00\x00\x00\x00\x00\x00\x00", 8)),
         "AttachmentsRequest[requestId()=1, m_attachmentIds.size()=1]"},
        {"raw id with bytes left over", &decodedText<AttachmentsRequest>, bodyOf(1, QByteArray(15, '\x01')),
         "AttachmentsRequest[requestId()=1, m_attachmentIds.size()=1]"},
        {"no raw ids", &decodedText<AttachmentsRequest>, bodyOf(1, QByteArray()),
         "AttachmentsRequest[requestId()=1, m_attachmentIds.size()=0]"},
        {"pages without a page size", &decodedText<AttachmentPagesRequest>, bodyOf(1, qint64(3)),
         "AttachmentPagesRequest[requestId()=1, m_roomId=3, m_attachmentsPerPage=10]"},
        {"pages with a page size", &decodedText<AttachmentPagesRequest>, bodyOf(1, qint64(3), 50),
         "AttachmentPagesRequest[requestId()=1, m_roomId=3, m_attachmentsPerPage=50]"},
        {"pages with one entry more", &decodedText<AttachmentPagesRequest>, bodyOf(1, qint64(3), 50, 2),
         "AttachmentPagesRequest[requestId()=1, m_roomId=3, m_attachmentsPerPage=10]"},
        {"checksums without a page size", &decodedText<AttachmentSummaryChecksumsRequest>,
         bodyOf(1),
         "AttachmentSummaryChecksumsRequest[requestId()=1, m_attachmentsPerPage=10]"},
        {"checksums with a page size of another type",
         &decodedText<AttachmentSummaryChecksumsRequest>, bodyOf(1, qint64(20)),
         "AttachmentSummaryChecksumsRequest[Null]"},
        {"range in reverse order", &decodedText<AttachmentIdToLastModifiedRequest>,
         bodyOf(1, qint64(3), qint64(20), qint64(10)),
         "AttachmentIdToLastModifiedRequest[requestId()=1, m_roomId=3, "
         "m_attachmentIdRange=EntityIdRange[20..10]]"},
        {"rename", &decodedText<RenameAttachmentRequest>, bodyOf(2, qint64(9), QStringLiteral("a.txt")),
         "RenameAttachmentRequest[m_attachmentId=9, m_attachmentFileName=a.txt]"},
        {"move without a target", &decodedText<MoveAttachmentToAnotherTextMessageRequest>,
         bodyOf(2, qint64(9)),
         "MoveAttachmentToAnotherTextMessageRequest[Null]"},
        {"refusal whose error bytes are no list", &decodedText<DeleteAttachmentResponse>,
         bodyOf(4, QByteArray("\xee", 1)),
         "DeleteAttachmentResponse[requestId()=4, error()=ResponseError[m_errorCode.name()="
         "NoError, m_errorText=]]"},
    };
    expectDecodedTexts(cases);
    // Three rows decode to the null form, the mistyped file size, the mistyped page size and the
    // move without a target, and the test expects exactly three lines in all.
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), 3);
}

TEST_F(AttachmentMessagesTest, newAttachmentWritesTheRoomBeforeTheMessage)
{
    const ArgList args = CreateAttachmentRequest(0, 5, -1, QStringLiteral("a"), 1).toArgs();
    qint64 roomId = 0;
    qint64 textMessageId = 0;
    // Entry 0 is the request id; the room must sit at index 1 and the text message at index 2,
    // although the text form prints the message id first.
    ASSERT_TRUE(args.getInt64(1, &roomId) && args.getInt64(2, &textMessageId));
    EXPECT_EQ(roomId, 5);
    EXPECT_EQ(textMessageId, -1);
}

} // namespace
