/*
 * Tests how the self-registration messages read their bodies: outcome bytes beyond an enum's
 * table, bodies with missing, extra or wrongly typed entries, and the entries the outcome
 * responses write. The fixture captures log lines, so each test also counts the critical lines
 * decoding produced. Bodies are built with bodyOf, whose first entry is the request id, and most
 * cases compare a decoded message's toString text with the expected one.
 */
#include "BodyCases.h"
#include "messages/self_registration/SelfRegistrationMessageGroup.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QStringList>

using namespace client_server_protocol;

namespace {

// Lists every value of the enum in allValues order as number=name joined by spaces, so a
// renumbered or renamed value changes the whole string.
template<typename E> QString namesOf()
{
    QStringList names;
    for (const E &value : E::allValues())
        names.append(QString::number(value.toInt()) + QLatin1Char('=') + value.name());
    return names.join(QLatin1Char(' '));
}

class SelfRegistrationMessagesTest : public test_support::LogCapturingTest
{
};

// Clients show these names; a newer server's outcome must not break an older reader.
TEST_F(SelfRegistrationMessagesTest, outcomesOutsideTheTableReadAsUnspecifiedError)
{
    // Pins both tables first: the registration table ends at 6 and the mail table at 8, which
    // decides which numbers below fall outside each.
    EXPECT_EQ(namesOf<UserSelfRegistrationError>(),
              QStringLiteral("0=NoError 1=UserSelfRegistrationDisabled 2=InvalidUserName "
                             "3=InvalidPassword 4=EmailAddressVerificationFailed "
                             "5=CannotCreateUserInDatabase 6=UnspecifiedError"));
    EXPECT_EQ(namesOf<SendEmailAddressVerificationCodeError>(),
              QStringLiteral("0=NoError 1=UserSelfRegistrationDisabled "
                             "2=EmailAddressVerificationDisabled 3=UsernameIsAlreadyInUse "
                             "4=EmailAddressIsAlreadyInUse 5=InvalidSmtpServerOptions "
                             "6=EmailSendingError 7=TimedOut 8=UnspecifiedError"));

    // Each case sends one outcome byte to both responses; 0xFF cast to qint8 is -1.
    struct Case
    {
        qint8 number;
        QString registrationOutcome;
        QString mailOutcome;
    } cases[] = {
        {3, "InvalidPassword", "UsernameIsAlreadyInUse"},
        {7, "UnspecifiedError", "TimedOut"},
        {9, "UnspecifiedError", "UnspecifiedError"},
        {qint8(0xFF), "UnspecifiedError", "UnspecifiedError"},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(int(testCase.number));
        // The registration body is the request id and the outcome byte; the mail response reads a
        // trailing text entry as well, so its body adds an empty one.
        const auto registration = UserSelfRegistrationResponse::fromArgs(bodyOf(3, qint8(testCase.number)));
        ASSERT_FALSE(registration.isNull());
        EXPECT_EQ(registration.userSelfRegistrationError().name(), testCase.registrationOutcome);
        const auto mail
            = SendEmailAddressVerificationCodeResponse::fromArgs(bodyOf(3, qint8(testCase.number), QString()));
        ASSERT_FALSE(mail.isNull());
        EXPECT_EQ(mail.sendEmailAddressVerificationCodeError().name(), testCase.mailOutcome);
    }
    // Each outside number logs once per response whose table lacks it: 7 is outside only the
    // registration table, so once; 9 and -1 are outside both, so twice each, 5 in all, and 3 logs
    // nothing.
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unhandled case: 7")), 1);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unhandled case: 9")), 2);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unhandled case: -1")), 2);
    EXPECT_EQ(criticalCount(), 5);
}

TEST_F(SelfRegistrationMessagesTest, bodiesReadByTheirClassRules)
{
    // An extra trailing entry is ignored, a missing one gives a Null form, and the password prints
    // only its size, 7 here.
    const DecodedTextCase cases[] = {
        {"outcome with a newer entry", &decodedText<UserSelfRegistrationResponse>,
         bodyOf(3, qint8(3), QStringLiteral("newer")),
         "UserSelfRegistrationResponse[requestId()=3, "
         "m_userSelfRegistrationError.name()=InvalidPassword]"},
        {"mail outcome without its text", &decodedText<SendEmailAddressVerificationCodeResponse>,
         bodyOf(3, qint8(0)),
         "SendEmailAddressVerificationCodeResponse[Null]"},
        {"registration", &decodedText<UserSelfRegistrationRequest>, bodyOf(4, QStringLiteral("ann"), QStringLiteral("s3cret!"), QStringLiteral("ann@example.com"), QStringLiteral("123456")),
         "UserSelfRegistrationRequest[requestId()=4, m_userName=ann, m_password.size()=7, "
         "m_emailAddress=ann@example.com, m_verificationCode=123456]"},
        {"options with error bytes that are no list",
         &decodedText<UserSelfRegistrationOptionsResponse>, bodyOf(5, QByteArray("\xee", 1), QByteArray(persistent_data_entities::UserSelfRegistrationOptions(true, false).toByteArray())),
         "UserSelfRegistrationOptionsResponse[requestId()=5, error()=ResponseError["
         "m_errorCode.name()=NoError, m_errorText=], m_userSelfRegistrationOptions="
         "UserSelfRegistrationOptions[m_isUserSelfRegistrationEnabled=true, "
         "m_isEmailVerificationRequired=false]]"},
        {"options answer without the options", &decodedText<UserSelfRegistrationOptionsResponse>,
         bodyOf(5, QByteArray()),
         "UserSelfRegistrationOptionsResponse[Null]"},
        {"options to store that are empty", &decodedText<SetUserSelfRegistrationOptionsRequest>,
         bodyOf(6, QByteArray()),
         "SetUserSelfRegistrationOptionsRequest[requestId()=6, "
         "m_userSelfRegistrationOptions=UserSelfRegistrationOptions[Null]]"},
        {"options to store of one flag", &decodedText<SetUserSelfRegistrationOptionsRequest>,
         bodyOf(6, bodyOf(true).toByteArray()),
         "SetUserSelfRegistrationOptionsRequest[requestId()=6, "
         "m_userSelfRegistrationOptions=UserSelfRegistrationOptions[Null]]"},
        {"no request to store options", &decodedText<SetUserSelfRegistrationOptionsRequest>,
         ArgList(),
         "SetUserSelfRegistrationOptionsRequest[requestId()=0, "
         "m_userSelfRegistrationOptions=UserSelfRegistrationOptions[Null]]"},
    };
    expectDecodedTexts(cases);
    // An error entry whose bytes are no list reads as a NoError error, and a store request keeps
    // its id with Null options for empty bytes or a single flag; three cases log Wrong args.
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), 3);
}

TEST_F(SelfRegistrationMessagesTest, outcomeResponsesWriteNoErrorEntry)
{
    // An outcome response writes just two entries, the request id and the outcome byte, with no
    // ResponseError entry between them.
    const ArgList args
        = UserSelfRegistrationResponse(3, UserSelfRegistrationError::InvalidPassword).toArgs();
    ASSERT_EQ(args.count(), 2);
    qint8 outcome = 0;
    // Entry 1 holds the outcome as an Int8, so InvalidPassword reads back as 3.
    EXPECT_TRUE(args.getInt8(1, &outcome));
    EXPECT_EQ(outcome, 3);
    EXPECT_EQ(SendEmailAddressVerificationCodeResponse(
                  1, SendEmailAddressVerificationCodeError::EmailSendingError,
                  QStringLiteral("SmtpClient::ErrorCode: 5"))
                  .toString(),
              QStringLiteral("SendEmailAddressVerificationCodeResponse[requestId()=1, "
                             "m_sendEmailAddressVerificationCodeError.name()=EmailSendingError, "
                             "m_errorString=SmtpClient::ErrorCode: 5]"));
}

} // namespace
