/*
 * Tests the user name and password validators, the strength grading of PasswordStrength and the
 * language fallback of their texts. Each InputValidationResult carries validity, the normalised
 * input, a message and a colour, and expectResult compares all four. The current language is
 * global state set by setCurrentLanguage, so TearDown puts English back before the base teardown.
 * Later tests therefore start in English.
 */
#include "input_validators/HalvexUserNameInputValidator.h"
#include "input_validators/LocalizedText.h"
#include "input_validators/PasswordInputValidator.h"
#include "input_validators/PasswordStrength.h"
#include "input_validators/UserNameLookup.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QSet>

namespace {

using test_support::LogCapturingTest;

// Answers isUserNameTaken by exact, case-sensitive membership in the set given at construction.
class FakeUserStore : public UserNameLookup
{
public:
    explicit FakeUserStore(const QSet<QString> &userNames)
        : m_userNames(userNames)
    {
    }

    bool isUserNameTaken(const QString &userName) const override
    {
        return m_userNames.contains(userName);
    }

private:
    QSet<QString> m_userNames;
};

struct Expected
{
    bool isValid;
    QString input;
    QString message;
    QString colour;
};

// The label is printed with each failed field, so a bad case can be identified from the output.
void expectResult(const InputValidationResult &result, const Expected &expected,
                  const QString &label)
{
    EXPECT_EQ(result.isValid(), expected.isValid) << label.toStdString();
    EXPECT_EQ(result.input(), expected.input) << label.toStdString();
    EXPECT_EQ(result.message(), expected.message) << label.toStdString();
    EXPECT_EQ(result.colour(), expected.colour) << label.toStdString();
}

class InputValidatorsTest : public LogCapturingTest
{
protected:
    void TearDown() override
    {
        setCurrentLanguage(Language::English);
        LogCapturingTest::TearDown();
    }
};

TEST_F(InputValidatorsTest, UserNameRules)
{
    const QString longName(129, 'n');
    // User names are lowercased. Any character that is not ASCII-printable, including space, tab,
    // umlauts and both halves of the emoji, is dropped from the returned input and turns on the
    // refusal message. The length limit is 1 to 128: 129 is refused and 128 accepted. The colour
    // is "#ff0000" in every case.
    const QList<QPair<QString, Expected>> cases = {
            {"Alice", {true, "alice", "", "#ff0000"}},
            {"Mr.X_{42}~!", {true, "mr.x_{42}~!", "", "#ff0000"}},
            {"bob smith", {false, "bobsmith", "Use ASCII printable characters only", "#ff0000"}},
            {QString::fromUtf8("Jürgen Müller\t"),
             {false, "jrgenmller", "Use ASCII printable characters only", "#ff0000"}},
            {QString::fromUtf8("a😀"), {false, "a", "Use ASCII printable characters only", "#ff0000"}},
            {"", {false, "", "Must be min 1 character(s) long", "#ff0000"}},
            {longName, {false, longName, "Must be max 128 character(s) long", "#ff0000"}},
            {QString(128, 'N'), {true, QString(128, 'n'), "", "#ff0000"}},
    };
    UserNameInputValidator validator(nullptr);
    for (const auto &[text, expected] : cases)
        expectResult(validator.validate(text), expected, text);
    EXPECT_EQ(validator.requirementsText(),
              "Username must be unique, from 1 to 128 characters long and contain ASCII printable "
              "characters only.");
}

TEST_F(InputValidatorsTest, TakenUserNameIsRefusedAfterTheOtherRules)
{
    // The store holds "Alice" and a 129-character name, to show which rule runs first.
    const FakeUserStore store({"Alice", QString(129, 'a')});
    HalvexUserNameInputValidator validator(&store, nullptr);
    // A taken name keeps its original case in the result. The 129-character stored name gets the
    // length message, not the taken message, so the lookup only happens after the other rules
    // pass.
    const QList<QPair<QString, Expected>> cases = {
            {"Alice", {false, "Alice", "The \"Alice\" username is already taken", "#ff0000"}},
            // The lookup is exact; the normalised form is not what is looked up.
            {"alice", {true, "alice", "", "#ff0000"}},
            {"Bob", {true, "bob", "", "#ff0000"}},
            {QString(129, 'a'),
             {false, QString(129, 'a'), "Must be max 128 character(s) long", "#ff0000"}},
    };
    for (const auto &[text, expected] : cases)
        expectResult(validator.validate(text), expected, text);

    // The taken-name message stays English even with Russian selected.
    setCurrentLanguage(Language::Russian);
    EXPECT_EQ(validator.validate("Alice").message(), "The \"Alice\" username is already taken");
}

TEST_F(InputValidatorsTest, PasswordGrades)
{
    struct Case
    {
        QString password;
        double bits;
        QString grade;
        QString colour;
    };
    // For every row here, the bits equal the number of distinct characters times log2 of the pool.
    // For example, "aAbB1c2D" has 8 distinct characters from a pool of 62: 8 × 5.954 ≈ 47.63 bits,
    // which is at least 45 and under 60, so it grades Reasonable. Grades start at 30 (Weak), 45,
    // 60 and 75 (Very strong), and anything below 30 is Very weak. Each message is "Strength: "
    // plus the grade, with a colour per grade.
    const QList<Case> cases = {
            {"aaaa", 4.70, "Very weak", "#ff8000"},
            {"abcdefgh", 37.60, "Weak", "#ffb000"},
            // Punctuation has a pool of 32, so these land exactly on the grade
            // boundaries, and each boundary belongs to the higher grade.
            {"!@#", 15.00, "Very weak", "#ff8000"},
            {"!@#$%^", 30.00, "Weak", "#ffb000"},
            {"!@#$%^&*(", 45.00, "Reasonable", "#d8d800"},
            {"!@#$%^&*()-+", 60.00, "Strong", "#a8f000"},
            {"!@#$%^&*()-+=[]", 75.00, "Very strong", "#00e000"},
            {"aAbB1c2D", 47.63, "Reasonable", "#d8d800"},
            {"a1b2c3d4e5f6", 62.04, "Strong", "#a8f000"},
            {"aB3$cD4%eF5&", 78.66, "Very strong", "#00e000"},
            {"aabbccddeeffgghh", 37.60, "Weak", "#ffb000"},
            {QString(128, '!'), 5.00, "Very weak", "#ff8000"},
    };
    // true turns on the character check; lengthOnly below passes false and checks length only.
    PasswordInputValidator validator(true, nullptr);
    for (const Case &c : cases) {
        EXPECT_NEAR(PasswordStrength::entropyBits(c.password), c.bits, 0.01)
                << c.password.toStdString();
        expectResult(validator.validate(c.password),
                     {true, c.password, "Strength: " + c.grade, c.colour}, c.password);
    }
    // An empty password grades 1, which is Very weak, not 0.
    EXPECT_EQ(PasswordStrength::fromPassword(QString()), PasswordStrength::fromInt(1));
    // Longer than a validator lets through: the grade must still be defined.
    EXPECT_EQ(PasswordStrength::fromPassword(QString("ab").repeated(2500)).name(), "VeryStrong");
}

TEST_F(InputValidatorsTest, PasswordRefusals)
{
    PasswordInputValidator checking(true, nullptr);
    PasswordInputValidator lengthOnly(false, nullptr);
    const QString bad = "Use Latin letters, numbers and special characters";
    // Unlike user names, refused passwords come back unchanged, spaces and Cyrillic included.
    const QList<QPair<QString, Expected>> checked = {
            {"pass word", {false, "pass word", bad, "#ff0000"}},
            {QString::fromUtf8("пароль"), {false, QString::fromUtf8("пароль"), bad, "#ff0000"}},
            {"", {false, "", "Must be min 1 character(s) long", "#ff0000"}},
            {QString(129, 'p'), {false, QString(129, 'p'), "Must be max 128 character(s) long",
                                 "#ff0000"}},
    };
    for (const auto &[text, expected] : checked)
        expectResult(checking.validate(text), expected, text);
    // With the character check off, a space is accepted, and the message is empty because no
    // strength grade is shown.
    expectResult(lengthOnly.validate("pass word"), {true, "pass word", "", "#ff0000"}, "unchecked");
    EXPECT_EQ(checking.requirementsText(),
              "Password must be from 1 to 128 characters long. It should be mix of upper and lower "
              "case Latin letters, numbers and special characters.");
}

TEST_F(InputValidatorsTest, LanguageFallsBackToEnglish)
{
    // A plain validator with a minimum of 3 and a maximum of 10 characters.
    AbstractInputValidator base(3, 10, nullptr);
    PasswordInputValidator password(true, nullptr);
    EXPECT_EQ(base.requirementsText(), "The field must be from 3 to 10 characters long.");

    // German translates the base texts, but the strength message has no German text and falls back
    // to English.
    setCurrentLanguage(Language::German);
    EXPECT_EQ(base.requirementsText(), "Das Feld muss zwischen 3 und 10 Zeichen lang sein.");
    EXPECT_EQ(base.validate("ab").message(), "Muss mindestens 3 Zeichen lang sein");
    EXPECT_EQ(password.validate("aaaa").message(), "Strength: Very weak");

    setCurrentLanguage(Language::French);
    EXPECT_EQ(base.requirementsText(),
              QString::fromUtf8("Le champ doit contenir entre 3 et 10 \u200B\u200Bcaractères."));

    setCurrentLanguage(Language::Turkish);
    EXPECT_EQ(password.validate("aaaa").message(), QString::fromUtf8("Dayanıklılık: Çok zayıf"));
    EXPECT_EQ(base.validate(QString(11, 'x')).message(),
              QString::fromUtf8("En fazla 10 karakter uzunluğunda olmalıdır"));

    // An unknown language value falls back to English.
    setCurrentLanguage(42);
    EXPECT_EQ(base.validate("ab").message(), "Must be min 3 character(s) long");
    // Only English is the fallback, even when its text is empty and a German text exists.
    EXPECT_EQ(localizedText({{Language::German, "nur Deutsch"}, {Language::English, ""}}), "");
}

TEST_F(InputValidatorsTest, StrengthValuesOutsideTheSet)
{
    // Out-of-range values map to 0, Unacceptable, and log one critical "Unexpected value: 9".
    EXPECT_EQ(PasswordStrength::fromInt(9), PasswordStrength::fromInt(0));
    EXPECT_EQ(criticalCountStartingWith("Unexpected value: 9"), 1);

    const QStringList names = {"Unacceptable", "VeryWeak", "Weak", "Reasonable", "Strong",
                               "VeryStrong"};
    for (int value = 0; value < names.size(); ++value)
        EXPECT_EQ(PasswordStrength::fromInt(value).name(), names[value]);
    EXPECT_EQ(PasswordStrength::fromInt(0).colour(), "#ff0000");
    EXPECT_EQ(PasswordStrength::fromInt(0).displayText(), "Unacceptable");
    // Only the fromInt(9) call logged: the in-range values 0 to 5 log nothing.
    EXPECT_EQ(criticalCount(), 1);
}

} // namespace
