/*
 * Drives the phone-number sign-in screens through real widgets and key events against the service
 * behind SignInTest. A test types or pastes a number, submits it, reaches the code page, types the
 * code and lands on the main navigation. Each test opens a frame with the fixture's open and finds
 * widgets by object name on the navigator's current page. It then checks the widgets' state and
 * what the service recorded: request counts per method and path, and the last JSON body. Several
 * checks wait a short fixed window after a condition holds, so that a duplicate request or push
 * has time to appear.
 */
#include "sign_in_fixture.h"

#include "presentation/shared/error_box.h"

using namespace quillet;
using namespace quillet::test;

namespace {

// Paths that the service counts requests by and that lastBody searches; they must match the paths
// the login and code pages post to.
const std::string kRequestOtp = "/api/v2/users/request-otp";
const std::string kVerifyOtp = "/api/v2/users/verify-otp";

// Maps each ASCII digit to code point 0x06F0 plus its value, so "09" becomes U+06F0 U+06F9;
// callers pass digits only, since any other character gives an offset outside those ten code
// points.
QString persianDigits(const QString &ascii)
{
    QString text;
    for (const QChar c : ascii)
        text += QChar(0x06F0 + (c.unicode() - u'0'));
    return text;
}

// Only gives these tests their own suite name; every helper comes from SignInTest.
class PhoneSignInTest : public SignInTest
{
};

} // namespace

TEST_F(PhoneSignInTest, PersianDigitsToCodeEntryToMainNavigationWithOneRequestEach)
{
    // Opening in "fa" checks that the right-to-left frame also stores typed digits in ASCII form.
    open(QStringLiteral("fa"), routes::kLogin);
    auto *field = find<FormattedTextField>(QStringLiteral("mobileField"));
    auto *button = find<QPushButton>(QStringLiteral("continueButton"));
    // The field starts empty, and the button enables only at eleven digits, as the formatting
    // cases show.
    EXPECT_FALSE(button->isEnabled());
    field->setFocus();
    // Eleven Persian digits are stored as their ASCII form, with the caret after the last one, at
    // 11.
    type(field, persianDigits(QStringLiteral("09123456789")));
    EXPECT_EQ(field->text(), QStringLiteral("09123456789"));
    EXPECT_EQ(field->cursorPosition(), 11);
    EXPECT_TRUE(button->isEnabled());

    // Two quick Enters: one request, one code page.
    QTest::keyClick(field, Qt::Key_Return);
    // The second Enter arrives while the first request is still out; the count below shows that
    // the page sends only once.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return navigator->currentRouteName() == routes::kOtp; }));
    QTest::qWait(100); // a short window shows that no second request follows
    EXPECT_EQ(m_service.count("POST", kRequestOtp), 1);
    EXPECT_EQ(lastBody(kRequestOtp)["phone"], "09123456789");
    // Welcome and login stay under the code page, so the code page was pushed and login was not
    // replaced.
    EXPECT_EQ(navigator->routeNames(), (QStringList{routes::kWelcome, routes::kLogin, routes::kOtp}));
    auto *otp = qobject_cast<OtpPage *>(navigator->currentPage());
    ASSERT_NE(otp, nullptr);
    EXPECT_EQ(otp->phoneNumber(), QStringLiteral("09123456789"));

    // The code typed digit by digit into whichever box has the focus.
    const auto code = m_service.lastCode("09123456789");
    ASSERT_TRUE(code.has_value());
    // The code page gives the first box focus only after it shows, so the test waits for it
    // instead of checking at once.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == find(QStringLiteral("otpBox0")); }));
    // Before each digit, the box numbered i must own the focus, so a box that failed to pass the
    // focus on stops the loop with i in the message.
    for (int i = 0; i < 4; ++i) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_EQ(focused, find(QStringLiteral("otpBox%1").arg(i))) << i;
        type(focused, QString::fromStdString(code->substr(i, 1)));
    }
    // No button is pressed: the fourth digit submits the code by itself.
    ASSERT_TRUE(waitFor([&] { return navigator->currentRouteName() == routes::kAiPortrait; }));
    QTest::qWait(100); // a short window shows that no second check follows
    EXPECT_EQ(m_service.count("POST", kVerifyOtp), 1);
    const auto verify = lastBody(kVerifyOtp);
    EXPECT_EQ(verify["otp"], *code);
    // Only the key's presence is checked, not its value.
    EXPECT_TRUE(verify.contains("registration_source"));
    // Only the code page was replaced; the phone page stays under the main navigation.
    EXPECT_EQ(navigator->routeNames(), (QStringList{routes::kWelcome, routes::kLogin, routes::kAiPortrait}));
    EXPECT_NE(qobject_cast<MainNavigation *>(navigator->currentPage()), nullptr);
    // Success writes both tokens to the store; the access token must be non-empty, while the
    // refresh token need only exist.
    const auto access = storedAccessToken();
    ASSERT_TRUE(access.has_value());
    EXPECT_FALSE(access->isEmpty());
    EXPECT_TRUE(storedRefreshToken().has_value());
}

TEST_F(PhoneSignInTest, NumberFieldFormatsTypingAndPastingInOrder)
{
    open(QStringLiteral("en"), routes::kLogin);
    auto *field = find<FormattedTextField>(QStringLiteral("mobileField"));
    auto *button = find<QPushButton>(QStringLiteral("continueButton"));
    field->setFocus();
    struct Case
    {
        const char *name;
        std::function<void()> edit;
        QString expected;
        bool enabled;
    };
    // Each case gives an edit, the text it must leave and the button state; ten digits leave the
    // button disabled, eleven enable it, and a pasted fifteen digits is cut to its first eleven.
    const std::vector<Case> cases{
        {"persian digits typed", [&] { type(field, persianDigits(QStringLiteral("0912345678"))); },
         QStringLiteral("0912345678"), false},
        {"blanks and hyphens pasted", [&] { paste(field, QStringLiteral("0912 345-6789")); },
         QStringLiteral("09123456789"), true},
        {"more than 11 digits pasted keeps the first 11", [&] { paste(field, QStringLiteral("091234567890000")); },
         QStringLiteral("09123456789"), true},
        {"persian digits pasted", [&] { paste(field, persianDigits(QStringLiteral("09121112233"))); },
         QStringLiteral("09121112233"), true},
        {"arabic-indic digits dropped", [&] { type(field, QStringLiteral("\u0660\u0669\u0661")); }, QString(), false},
        {"letters dropped", [&] { type(field, QStringLiteral("ab+c")); }, QString(), false},
    };
    for (const Case &c : cases) {
        // Clearing before each edit keeps one case's text from feeding into the next.
        field->clear();
        c.edit();
        EXPECT_EQ(field->text(), c.expected) << c.name;
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.name;
    }
    // A Persian digit typed in the middle is converted, and the caret goes to the end of the text.
    field->clear();
    type(field, QStringLiteral("0912"));
    // The caret is placed between "09" and "12"; the converted 5 goes there, giving "09512", and
    // the caret then jumps to 5, the end, rather than stopping at 3.
    field->setCursorPosition(2);
    type(field, persianDigits(QStringLiteral("5")));
    EXPECT_EQ(field->text(), QStringLiteral("09512"));
    EXPECT_EQ(field->cursorPosition(), 5);

    // A full field refuses a twelfth digit.
    field->clear();
    // Eleven digits fill the field, so the typed 5 that follows is refused and the text stays the
    // same.
    paste(field, QStringLiteral("09121112233"));
    type(field, QStringLiteral("5"));
    EXPECT_EQ(field->text(), QStringLiteral("09121112233"));
}

TEST_F(PhoneSignInTest, KeyboardSubmitValidatesWhileTheButtonFollowsItsElevenDigitRule)
{
    open(QStringLiteral("en"), routes::kLogin);
    auto *field = find<FormattedTextField>(QStringLiteral("mobileField"));
    auto *button = find<QPushButton>(QStringLiteral("continueButton"));
    field->setFocus();

    // Enter on an empty field shows the empty-number message, even though the button is disabled.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(shown(QStringLiteral("mobileFieldMessage")), QStringLiteral("Please enter your mobile number"));
    type(field, QStringLiteral("12345"));
    // The message stays while typing, until the next validation.
    EXPECT_EQ(shown(QStringLiteral("mobileFieldMessage")), QStringLiteral("Please enter your mobile number"));
    // Five digits fail with a different message than an empty field.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(shown(QStringLiteral("mobileFieldMessage")), QStringLiteral("Please enter a valid phone number"));
    QTest::qWait(50); // a short window shows that nothing is sent
    EXPECT_EQ(m_service.count("POST", kRequestOtp), 0);

    field->clear();
    // Enter accepts ten digits starting with 9 and sends them as typed, while the button stays
    // disabled; Enter and the button follow different length rules.
    type(field, QStringLiteral("9123456789")); // ten digits starting with 9
    EXPECT_FALSE(button->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return navigator->currentRouteName() == routes::kOtp; }));
    EXPECT_EQ(shown(QStringLiteral("mobileFieldMessage")), QString());
    EXPECT_EQ(lastBody(kRequestOtp)["phone"], "9123456789");
}

TEST_F(PhoneSignInTest, ServiceRefusalShowsItsTextWithoutTheExceptionNameAndKeepsTheNumber)
{
    open(QStringLiteral("en"), routes::kLogin);
    auto *field = find<FormattedTextField>(QStringLiteral("mobileField"));
    auto *button = find<QPushButton>(QStringLiteral("continueButton"));
    // Only the first request-otp gets the 429; the retry below reaches the code page.
    m_service.enqueue("POST", kRequestOtp,
                      FakeReply::json(429, {{"success", false}, {"message", "VideoException: Too many requests"}}));
    field->setFocus();
    type(field, QStringLiteral("09123456789"));
    QTest::mouseClick(button, Qt::LeftButton);
    auto *errorBox = find<ErrorBox>(QStringLiteral("errorBox"));
    ASSERT_TRUE(waitFor([&] { return !errorBox->message().isEmpty(); }));
    // The page shows the message without its "VideoException: " prefix.
    EXPECT_EQ(errorBox->message(), QStringLiteral("Too many requests"));
    // A refusal keeps the typed number, leaves the button enabled and stays on the login page.
    EXPECT_EQ(field->text(), QStringLiteral("09123456789"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(navigator->currentRouteName(), routes::kLogin);

    // The next try clears the error and goes on.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return navigator->currentRouteName() == routes::kOtp; }));
}

TEST_F(PhoneSignInTest, PageClosedWhileTheRequestRunsPushesNothing)
{
    open(QStringLiteral("en"), routes::kLogin);
    // The answer is held back until the page has closed, however slow the machine.
    HeldAnswer held(FakeReply{.status = 200, .body = R"({"success":true,"message":"ok"})"});
    m_service.setHandler("POST", kRequestOtp, held.handler());
    auto *field = find<FormattedTextField>(QStringLiteral("mobileField"));
    field->setFocus();
    type(field, QStringLiteral("09123456789"));
    // answerLogged searches only the output written after this length.
    const qsizetype logMark = output().size();
    QTest::keyClick(field, Qt::Key_Return);
    // The login page is popped right after Enter, while the request is still held.
    EXPECT_TRUE(navigator->pop());
    // The release must find a request in flight, so the test first waits until the service has
    // received it.
    ASSERT_TRUE(waitFor([&] { return m_service.count("POST", kRequestOtp) == 1; }));
    held.release();
    ASSERT_TRUE(waitFor([&] { return answerLogged(logMark, "POST", kRequestOtp); }));
    QTest::qWait(100); // a short window shows that nothing is pushed: a push would follow at once
    EXPECT_EQ(m_service.count("POST", kRequestOtp), 1);
    // Only welcome remains: the late success pushed no code page onto a closed login page.
    EXPECT_EQ(navigator->routeNames(), QStringList{routes::kWelcome});
}

TEST_F(PhoneSignInTest, VpnHintVersionLineAndTermsDialogFollowTheLanguage)
{
    // open builds a new frame on each pass, so the two languages do not share widgets.
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        open(language, routes::kLogin);
        const bool persian = language == QLatin1String("fa");
        const AppLocalizations &texts = lookupAppLocalizations(language);
        // The VPN hint exists only in the Persian page.
        EXPECT_EQ(navigator->currentPage()->findChild<QLabel *>(QStringLiteral("vpnHint")) != nullptr, persian);
        // The version line fills in after the page opens, from the fixed version "1.4.2".
        ASSERT_TRUE(waitFor([&] { return !shown(QStringLiteral("versionLine")).isEmpty(); }));
        // Comparing with both the localisation method and the literal text catches a wrong lookup
        // as well as a wrong translation.
        EXPECT_EQ(shown(QStringLiteral("versionLine")), texts.appVersionLine(QStringLiteral("1.4.2")));
        EXPECT_EQ(shown(QStringLiteral("versionLine")),
                  persian ? QStringLiteral("نسخه برنامه شما 1.4.2 است") : QStringLiteral("Your app version is 1.4.2"));

        QTest::mouseClick(find<QPushButton>(QStringLiteral("termsLine")), Qt::LeftButton);
        // The dialog is searched for under the frame, not the page.
        auto *dialog = m_frame->findChild<InfoSheetDialog *>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->layoutDirection(), persian ? Qt::RightToLeft : Qt::LeftToRight);
        const auto titles = dialog->findChildren<QLabel *>(QStringLiteral("infoSectionTitle"));
        ASSERT_EQ(titles.size(), 7);
        EXPECT_EQ(titles.first()->text(), persian ? QStringLiteral("1. پذیرش شرایط") : QStringLiteral("1. Acceptance of Terms"));
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("infoSheetTitle"))->text(), texts.loginTermsTitle());
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        // findChild returning null needs the dialog deleted, not just hidden.
        ASSERT_TRUE(waitFor([&] { return m_frame->findChild<InfoSheetDialog *>() == nullptr; }));
    }
}

// The number is what a person types first: the field has the focus as the screen opens.
TEST_F(PhoneSignInTest, TheNumberFieldHasTheFocusWhenTheScreenOpens)
{
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        SCOPED_TRACE(language.toStdString());
        open(language, routes::kLogin);
        auto *field = find<FormattedTextField>(QStringLiteral("mobileField"));
        // The focus arrives after the screen shows, hence the wait.
        ASSERT_TRUE(waitFor([&] { return m_frame->focusWidget() == field; }));
        // Typing into whatever widget holds the focus reaches the field only if the field truly
        // has it.
        type(m_frame->focusWidget(), QStringLiteral("0912"));
        EXPECT_EQ(field->text(), QStringLiteral("0912"));
    }
}
