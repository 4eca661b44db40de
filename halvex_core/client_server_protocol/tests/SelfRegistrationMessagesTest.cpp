#include "BodyCases.h"
#include "messages/self_registration/SelfRegistrationMessageGroup.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QStringList>

using namespace client_server_protocol;

namespace {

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
    EXPECT_EQ(namesOf<UserSelfRegistrationError>(),
              QStringLiteral("0=NoError 1=UserSelfRegistrationDisabled 2=InvalidUserName "
                             "3=InvalidPassword 4=EmailAddressVerificationFailed "
                             "5=CannotCreateUserInDatabase 6=UnspecifiedError"));
    EXPECT_EQ(namesOf<SendEmailAddressVerificationCodeError>(),
              QStringLiteral("0=NoError 1=UserSelfRegistrationDisabled "
                             "2=EmailAddressVerificationDisabled 3=UsernameIsAlreadyInUse "
                             "4=EmailAddressIsAlreadyInUse 5=InvalidSmtpServerOptions "
                             "6=EmailSendingError 7=TimedOut 8=UnspecifiedError"));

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
        const auto registration = UserSelfRegistrationResponse::fromArgs(argsOf([&](ArgList &a) {
            a.appendInt32(3);
            a.appendInt8(testCase.number);
        }));
        ASSERT_FALSE(registration.isNull());
        EXPECT_EQ(registration.userSelfRegistrationError().name(), testCase.registrationOutcome);
        const auto mail
            = SendEmailAddressVerificationCodeResponse::fromArgs(argsOf([&](ArgList &a) {
                  a.appendInt32(3);
                  a.appendInt8(testCase.number);
                  a.appendString(QString());
              }));
        ASSERT_FALSE(mail.isNull());
        EXPECT_EQ(mail.sendEmailAddressVerificationCodeError().name(), testCase.mailOutcome);
    }
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unhandled case: 7")), 1);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unhandled case: 9")), 2);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unhandled case: -1")), 2);
    EXPECT_EQ(criticalCount(), 5);
}

TEST_F(SelfRegistrationMessagesTest, bodiesReadByTheirClassRules)
{
    const DecodedTextCase cases[] = {
        {"outcome with a newer entry", &decodedText<UserSelfRegistrationResponse>,
         argsOf([](ArgList &a) {
             a.appendInt32(3);
             a.appendInt8(3);
             a.appendString(QStringLiteral("newer"));
         }),
         "UserSelfRegistrationResponse[requestId()=3, "
         "m_userSelfRegistrationError.name()=InvalidPassword]"},
        {"mail outcome without its text", &decodedText<SendEmailAddressVerificationCodeResponse>,
         argsOf([](ArgList &a) {
             a.appendInt32(3);
             a.appendInt8(0);
         }),
         "SendEmailAddressVerificationCodeResponse[Null]"},
        {"registration", &decodedText<UserSelfRegistrationRequest>, argsOf([](ArgList &a) {
             a.appendInt32(4);
             a.appendString(QStringLiteral("ann"));
             a.appendString(QStringLiteral("s3cret!"));
             a.appendString(QStringLiteral("ann@example.com"));
             a.appendString(QStringLiteral("123456"));
         }),
         "UserSelfRegistrationRequest[requestId()=4, m_userName=ann, m_password.size()=7, "
         "m_emailAddress=ann@example.com, m_verificationCode=123456]"},
        {"options with error bytes that are no list",
         &decodedText<UserSelfRegistrationOptionsResponse>, argsOf([](ArgList &a) {
             a.appendInt32(5);
             a.appendByteArray(QByteArray("\xee", 1));
             a.appendByteArray(
                 persistent_data_entities::UserSelfRegistrationOptions(true, false).toByteArray());
         }),
         "UserSelfRegistrationOptionsResponse[requestId()=5, error()=ResponseError["
         "m_errorCode.name()=NoError, m_errorText=], m_userSelfRegistrationOptions="
         "UserSelfRegistrationOptions[m_isUserSelfRegistrationEnabled=true, "
         "m_isEmailVerificationRequired=false]]"},
        {"options answer without the options", &decodedText<UserSelfRegistrationOptionsResponse>,
         argsOf([](ArgList &a) {
             a.appendInt32(5);
             a.appendByteArray(QByteArray());
         }),
         "UserSelfRegistrationOptionsResponse[Null]"},
        {"options to store that are empty", &decodedText<SetUserSelfRegistrationOptionsRequest>,
         argsOf([](ArgList &a) {
             a.appendInt32(6);
             a.appendByteArray(QByteArray());
         }),
         "SetUserSelfRegistrationOptionsRequest[requestId()=6, "
         "m_userSelfRegistrationOptions=UserSelfRegistrationOptions[Null]]"},
        {"options to store of one flag", &decodedText<SetUserSelfRegistrationOptionsRequest>,
         argsOf([](ArgList &a) {
             ArgList oneFlag;
             oneFlag.appendBool(true);
             a.appendInt32(6);
             a.appendByteArray(oneFlag.toByteArray());
         }),
         "SetUserSelfRegistrationOptionsRequest[requestId()=6, "
         "m_userSelfRegistrationOptions=UserSelfRegistrationOptions[Null]]"},
        {"no request to store options", &decodedText<SetUserSelfRegistrationOptionsRequest>,
         ArgList(),
         "SetUserSelfRegistrationOptionsRequest[requestId()=0, "
         "m_userSelfRegistrationOptions=UserSelfRegistrationOptions[Null]]"},
    };
    expectDecodedTexts(cases);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), 3);
}

TEST_F(SelfRegistrationMessagesTest, outcomeResponsesWriteNoErrorEntry)
{
    const ArgList args
        = UserSelfRegistrationResponse(3, UserSelfRegistrationError::InvalidPassword).toArgs();
    ASSERT_EQ(args.count(), 2);
    qint8 outcome = 0;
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
