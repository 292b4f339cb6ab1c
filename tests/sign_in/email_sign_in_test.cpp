/*
 * Drives the e-mail sign-in page the way a user would, with key presses and clicks, and checks its
 * mode, shown texts and enabled buttons. It also checks the requests the fake service `m_service`
 * records, the stored tokens and the route stack. `EmailSignInTest` opens the page through the
 * sign-in fixture and finds widgets by object name. `fill` replaces a field's text by typing it,
 * so each value passes through the field's own input filtering. Each test starts from `openEmail`,
 * which shortens the resend-cooldown tick so that countdowns pass in moments unless a test slows
 * them again.
 */
#include "sign_in_fixture.h"

#include "presentation/features/info_sheets/info_sheets.h"
#include "presentation/shared/error_box.h"
#include "support/ink.h"

#include <QFontMetrics>

using namespace quillet;
using namespace quillet::test;
using Mode = AppStoreLoginPage::AuthMode;

namespace {

// Endpoint paths used both to enqueue fake replies and to count the requests or read the bodies
// that the service recorded for each one.
const std::string kSendOtp = "/api/v2/auth/email/send-otp";
const std::string kRegister = "/api/v2/auth/email/register";
const std::string kLogin = "/api/v2/auth/email/login";

class EmailSignInTest : public SignInTest
{
protected:
    // Uses `EXPECT_NE` because googletest's `ASSERT_*` macros can only be used in functions that
    // return void. The 2 ms tick lets a full cooldown run out in a fraction of a second.
    AppStoreLoginPage *openEmail(const QString &language = QStringLiteral("en"))
    {
        open(language, routes::kAppStoreLogin);
        auto *page = qobject_cast<AppStoreLoginPage *>(navigator->currentPage());
        EXPECT_NE(page, nullptr);
        page->setCooldownTick(std::chrono::milliseconds(2));
        return page;
    }

    FormattedTextField *field(const char *name) const { return find<FormattedTextField>(QString::fromLatin1(name)); }
    QPushButton *button(const char *name) const { return find<QPushButton>(QString::fromLatin1(name)); }
    QString error() const { return find<ErrorBox>(QStringLiteral("errorBox"))->message(); }

    // Selecting all and pressing Delete empties the field through key events first. The new text
    // is then typed into a blank field instead of being appended to the old text.
    void fill(const char *name, const QString &text)
    {
        auto *f = field(name);
        f->setFocus();
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Delete);
        type(f, text);
    }

    // Sends a sign-up code for email and waits for the code step.
    void reachCodeStep(AppStoreLoginPage *page, const QString &email)
    {
        fill("emailField", email);
        QTest::mouseClick(button("submitButton"), Qt::LeftButton);
        // A failed `ASSERT_TRUE` here leaves only this helper, not the calling test, so callers go
        // on and fail at their own checks.
        ASSERT_TRUE(waitFor([&] { return page->mode() == Mode::registerVerify; }));
    }
};

} // namespace

TEST_F(EmailSignInTest, OpensOnSignUpAndTheButtonFollowsEachModesFields)
{
    auto *page = openEmail();
    // `toString` gives the enum value with the `_AuthMode.` prefix shown here, not just the bare
    // name.
    EXPECT_EQ(AppStoreLoginPage::toString(page->mode()), QStringLiteral("_AuthMode.registerEmail"));
    EXPECT_EQ(shown(QStringLiteral("authTitle")), QStringLiteral("Create Account"));
    EXPECT_TRUE(field("emailField")->isVisible());
    EXPECT_FALSE(field("passwordField")->isVisible());
    EXPECT_FALSE(field("codeField")->isVisible());
    EXPECT_EQ(button("submitButton")->text(), QStringLiteral("Send Code"));
    EXPECT_FALSE(button("submitButton")->isEnabled());
    EXPECT_EQ(button("modeToggleLink")->text(), QStringLiteral("Sign In"));

    struct Case
    {
        QString email;
        bool valid;
    };
    // Surrounding blanks are accepted, so the address is trimmed before it is checked. An inner
    // blank, a domain without a dot and a doubled `@` are all rejected, while angle brackets pass.
    // The last case leaves `x<y>@z.io` in the field for the check after the mode switch.
    for (const Case &c : std::vector<Case>{{QStringLiteral("  a@b.co "), true},
                                           {QStringLiteral("a b@c.de"), false},
                                           {QStringLiteral("a@bcde"), false},
                                           {QStringLiteral("a@@b.de"), false},
                                           {QStringLiteral("x<y>@z.io"), true}}) {
        fill("emailField", c.email);
        EXPECT_EQ(button("submitButton")->isEnabled(), c.valid) << c.email.toStdString();
    }

    QTest::mouseClick(button("modeToggleLink"), Qt::LeftButton);
    EXPECT_EQ(page->mode(), Mode::login);
    EXPECT_EQ(shown(QStringLiteral("authTitle")), QStringLiteral("Welcome to Quillet"));
    EXPECT_EQ(field("emailField")->text(), QStringLiteral("x<y>@z.io")); // the address survives
    fill("emailField", QStringLiteral("me@example.com"));
    // The button follows the raw password length with no trimming. Five blanks keep it disabled
    // and six blanks enable it, exactly as five and six digits do.
    for (const auto &[password, enabled] : std::vector<std::pair<QString, bool>>{
             {QStringLiteral("12345"), false}, {QStringLiteral("123456"), true}, {QStringLiteral("     "), false},
             {QStringLiteral("      "), true}}) {
        fill("passwordField", password);
        // Prints the length on failure because a password made of blanks would print as nothing.
        EXPECT_EQ(button("submitButton")->isEnabled(), enabled) << password.size();
    }
}

TEST_F(EmailSignInTest, ValidatorsShowTheirMessagesAndSendNothing)
{
    auto *page = openEmail();
    QTest::mouseClick(button("modeToggleLink"), Qt::LeftButton); // to sign-in: e-mail and password
    auto *email = field("emailField");
    email->setFocus();
    // Enter in the e-mail field only moves the focus. It is the Enter in the password field that
    // submits and runs both validators.
    QTest::keyClick(email, Qt::Key_Return); // moves on to the password
    EXPECT_EQ(QApplication::focusWidget(), field("passwordField"));
    QTest::keyClick(field("passwordField"), Qt::Key_Return);
    EXPECT_EQ(shown(QStringLiteral("emailFieldMessage")), QStringLiteral("Please enter your email"));
    EXPECT_EQ(shown(QStringLiteral("passwordFieldMessage")), QStringLiteral("Please enter your password"));
    fill("emailField", QStringLiteral("no-at-sign"));
    fill("passwordField", QStringLiteral("abc"));
    QTest::keyClick(field("passwordField"), Qt::Key_Return);
    EXPECT_EQ(shown(QStringLiteral("emailFieldMessage")), QStringLiteral("Please enter a valid email"));
    EXPECT_EQ(shown(QStringLiteral("passwordFieldMessage")), QStringLiteral("Password must be at least 6 characters"));
    // The wait gives any request a chance to reach the fake service before the check that none
    // arrived.
    QTest::qWait(50); // a short window shows that nothing is sent
    EXPECT_TRUE(m_service.requests().empty());
    EXPECT_EQ(page->mode(), Mode::login);
}

TEST_F(EmailSignInTest, SignUpRoadStoresTheSessionWithOneRequestPerSubmit)
{
    auto *page = openEmail();
    fill("emailField", QStringLiteral("  new@example.com "));
    // Two quick Enters send one code.
    QTest::keyClick(field("emailField"), Qt::Key_Return);
    QTest::keyClick(field("emailField"), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return page->mode() == Mode::registerVerify; }));
    QTest::qWait(50); // a short window shows that no second code is sent
    EXPECT_EQ(m_service.count("POST", kSendOtp), 1);
    // The request body carries the trimmed address, without the blanks typed around it.
    EXPECT_EQ(lastBody(kSendOtp)["email"], "new@example.com");
    EXPECT_EQ(shown(QStringLiteral("authDescription")),
              QStringLiteral("Enter the code sent to new@example.com and choose a password."));
    EXPECT_EQ(button("submitButton")->text(), QStringLiteral("Create Account"));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == field("codeField"); }));

    // Persian digits are dropped here; ASCII digits stay, at most four.
    type(field("codeField"), QStringLiteral("۱۲"));
    EXPECT_EQ(field("codeField")->text(), QString());
    const auto code = m_service.lastCode("new@example.com");
    ASSERT_TRUE(code.has_value());
    // Types the real code followed by an extra digit. The field keeps only the code, so the extra
    // digit is cut off by the length limit.
    type(field("codeField"), QString::fromStdString(*code) + QStringLiteral("9"));
    EXPECT_EQ(field("codeField")->text(), QString::fromStdString(*code));
    fill("passwordField", QStringLiteral("secret pw"));
    QTest::keyClick(field("passwordField"), Qt::Key_Return);
    // A repeated Enter during registration must not send a second request, which the count of 1
    // below confirms.
    QTest::keyClick(field("passwordField"), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return navigator->currentRouteName() == routes::kAiPortrait; }));
    QTest::qWait(50); // a short window shows that no second registration is sent
    EXPECT_EQ(m_service.count("POST", kRegister), 1);
    const auto body = lastBody(kRegister);
    EXPECT_EQ(body["code"], *code);
    EXPECT_EQ(body["password"], "secret pw");
    // The sign-in page is not left in the route stack: after welcome, only the portrait route
    // remains.
    EXPECT_EQ(navigator->routeNames(), (QStringList{routes::kWelcome, routes::kAiPortrait}));
    EXPECT_TRUE(storedAccessToken().has_value());
    EXPECT_TRUE(storedRefreshToken().has_value());
    // The password never reaches the log.
    EXPECT_FALSE(output().contains(QStringLiteral("secret pw")));
}

TEST_F(EmailSignInTest, ExistingAccountSwitchesToSignInWithTheAddressKeptAndSignsIn)
{
    // An account that already exists.
    AuthRepository repository(m_client);
    awaitTask(repository.sendEmailOtp(QStringLiteral("old@example.com")));
    awaitTask(repository.registerWithEmail(QString::fromStdString(*m_service.lastCode("old@example.com")),
                                           QStringLiteral("old@example.com"), QStringLiteral("password1")));
    awaitTask(m_tokens.clearTokens());

    auto *page = openEmail();
    // The queued 409 answers the page's next send-otp request. The page then switches to sign-in,
    // shows the error and keeps the typed address.
    m_service.enqueue("POST", kSendOtp, FakeReply::json(409, {{"success", false}, {"message", "exists"}}));
    fill("emailField", QStringLiteral("old@example.com"));
    QTest::mouseClick(button("submitButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->mode() == Mode::login; }));
    EXPECT_EQ(error(), QStringLiteral("An account with this email already exists. Please sign in."));
    EXPECT_EQ(field("emailField")->text(), QStringLiteral("old@example.com"));

    fill("passwordField", QStringLiteral("password1"));
    QTest::mouseClick(button("submitButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return navigator->currentRouteName() == routes::kAiPortrait; }));
    EXPECT_EQ(m_service.count("POST", kLogin), 1);
    EXPECT_TRUE(storedAccessToken().has_value());
}

// Each case pairs a refused request in one mode with the error text expected in Persian and in
// English. A server message wins where one is given; otherwise the text depends on the status and
// the mode.
TEST_F(EmailSignInTest, RefusalsShowTheTextsOfTheirStatusAndMode)
{
    struct Case
    {
        const char *name;
        Mode mode;
        int status;
        std::string message;
        QString fa;
        QString en;
    };
    const AppLocalizations &fa = lookupAppLocalizations(QStringLiteral("fa"));
    const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
    const std::vector<Case> cases{
        {"400 in the code step", Mode::registerVerify, 400, "whatever", fa.invalidOrExpiredCode(), en.invalidOrExpiredCode()},
        {"400 signing in, with a message", Mode::login, 400, "Bad input", QStringLiteral("Bad input"), QStringLiteral("Bad input")},
        {"400 signing in, no message", Mode::login, 400, "", fa.invalidEmailOrPassword(),
         QStringLiteral("Invalid email or password. Password must be at least 6 characters.")},
        {"401 signing in", Mode::login, 401, "Invalid email or password", fa.wrongEmailOrPassword(),
         QStringLiteral("Wrong email or password. If you signed up with phone, Google, or Apple, use that method instead.")},
        {"429 sending a code, no message", Mode::registerEmail, 429, "", fa.waitBeforeResend(),
         QStringLiteral("Please wait before requesting another code.")},
        {"429 sending a code, with a message", Mode::registerEmail, 429, "Slow down", QStringLiteral("Slow down"),
         QStringLiteral("Slow down")},
        {"500 without a message", Mode::login, 500, "", QStringLiteral("خطا"), QStringLiteral("Error")},
    };
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        for (const Case &c : cases) {
            // Each case and language gets a fresh page, so no error or cooldown carries over from
            // the previous case.
            auto *page = openEmail(language);
            // With an hour-long tick the cooldown cannot reach zero before it is read at the end
            // of the case.
            page->setCooldownTick(std::chrono::hours(1)); // the cooldown holds still while checked
            // Picks the endpoint that the submit will hit in this mode: register in the code step,
            // login when signing in, and send-otp otherwise.
            const std::string path = c.mode == Mode::registerVerify ? kRegister
                                   : c.mode == Mode::login          ? kLogin
                                                                    : kSendOtp;
            if (c.mode == Mode::registerVerify)
                reachCodeStep(page, QStringLiteral("a@b.co"));
            if (c.mode == Mode::login)
                QTest::mouseClick(button("modeToggleLink"), Qt::LeftButton);
            m_service.enqueue("POST", path, FakeReply::json(c.status, {{"success", false}, {"message", c.message}}));
            // Fields filled per mode: the address everywhere except the code step, which already
            // has it; the code only in the code step; the password everywhere except the first
            // sign-up step.
            if (c.mode != Mode::registerVerify)
                fill("emailField", QStringLiteral("a@b.co"));
            if (c.mode == Mode::registerVerify)
                fill("codeField", QStringLiteral("0000"));
            if (c.mode != Mode::registerEmail)
                fill("passwordField", QStringLiteral("123456"));
            QTest::mouseClick(button("submitButton"), Qt::LeftButton);
            // Waiting for any non-empty error keeps a slow reply from being mistaken for a wrong
            // text.
            ASSERT_TRUE(waitFor([&] { return !error().isEmpty(); })) << c.name;
            EXPECT_EQ(error(), language == QLatin1String("fa") ? c.fa : c.en) << c.name << " " << language.toStdString();
            EXPECT_EQ(page->mode(), c.mode) << c.name;
            // A cooldown is running after a 429, or in the code step, where `reachCodeStep`
            // already sent a code. For example, "401 signing in" must leave it at 0.
            EXPECT_EQ(page->resendCooldown() > 0, c.status == 429 || c.mode == Mode::registerVerify) << c.name;
        }
    }
}

TEST_F(EmailSignInTest, CooldownCountsDownEachTickAndThenOffersTheResend)
{
    auto *page = openEmail();
    QList<int> counted;
    // Records every value the page emits, so any skipped or repeated second would show up in the
    // list.
    QObject::connect(page, &AppStoreLoginPage::resendCooldownChanged, [&](int seconds) { counted << seconds; });
    // Held before the code is sent, so the countdown starts at 90 and stays there while the button
    // text is checked.
    page->setCooldownTick(std::chrono::hours(1)); // held at 90 until the test lets it run
    reachCodeStep(page, QStringLiteral("tick@example.com"));
    auto *resend = button("resendButton");
    EXPECT_EQ(resend->text(), QStringLiteral("Resend in 90s"));
    EXPECT_FALSE(resend->isEnabled());
    // A 1 ms tick lets the countdown run. The expected sequence is 90 down to 1 and then 0, which
    // is 91 emissions.
    page->setCooldownTick(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitFor([&] { return page->resendCooldown() == 0; }));
    QList<int> expected;
    for (int s = 90; s >= 1; --s)
        expected << s;
    expected << 0;
    EXPECT_EQ(counted, expected);
    EXPECT_TRUE(resend->isEnabled());
    EXPECT_EQ(resend->text(), QStringLiteral("Didn’t receive a code?  Resend"));

    // Resending sends a code and starts again at 90; going back and sending again is never held.
    const int sent = m_service.count("POST", kSendOtp);
    page->setCooldownTick(std::chrono::hours(1));
    QTest::mouseClick(resend, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return m_service.count("POST", kSendOtp) == sent + 1 && page->resendCooldown() == 90; }));
    QTest::mouseClick(button("backButton"), Qt::LeftButton);
    EXPECT_EQ(page->mode(), Mode::registerEmail);
    // Going back keeps the running cooldown, yet it only holds the resend button and never the
    // first step's submit.
    EXPECT_EQ(page->resendCooldown(), 90); // kept, yet "Send Code" goes at once
    QTest::mouseClick(button("submitButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return m_service.count("POST", kSendOtp) == sent + 2; }));
}

TEST_F(EmailSignInTest, FooterOpensTheFourSheetsAndTheDeletionMail)
{
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        openEmail(language);
        const AppLocalizations &texts = lookupAppLocalizations(language);
        // Waits for the version line to be filled in before any link is clicked.
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("versionLine")) == QStringLiteral("v1.4.2"); }));
        const std::vector<std::tuple<const char *, InfoSheet, bool>> links{
            {"consentTermsLink", InfoSheets::termsOfUse(texts), false},
            {"consentPrivacyLink", InfoSheets::privacyPolicy(texts), false},
            {"supportLink", InfoSheets::support(texts), false},
            {"deleteAccountLink", InfoSheets::accountDeletion(texts), true},
        };
        // Section counts indexed in step with `links`: terms, privacy, support, deletion.
        const std::vector<int> sectionCounts{4, 3, 2, 3};
        for (std::size_t i = 0; i < links.size(); ++i) {
            const auto &[link, sheet, withAction] = links[i];
            QTest::mouseClick(button(link), Qt::LeftButton);
            auto *dialog = m_frame->findChild<InfoSheetDialog *>();
            ASSERT_NE(dialog, nullptr) << link;
            EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("infoSheetTitle"))->text(), sheet.title);
            EXPECT_EQ(dialog->findChildren<QLabel *>(QStringLiteral("infoSectionTitle")).size(), sectionCounts[i]);
            EXPECT_EQ(dialog->actionButton() != nullptr, withAction) << link;
            if (withAction) {
                EXPECT_EQ(dialog->actionButton()->text(),
                          language == QLatin1String("fa") ? QStringLiteral("ایمیل به delete@quillet.example")
                                                          : QStringLiteral("Email delete@quillet.example"));
                QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
            } else {
                QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
            }
            // Either button closes the sheet, and the next link is clicked only once this one is
            // gone.
            ASSERT_TRUE(waitFor([&] { return m_frame->findChild<InfoSheetDialog *>() == nullptr; }));
        }
    }
    // Only the deletion sheet's action opens a URL, once in each of the two languages, which gives
    // 2 in all.
    ASSERT_EQ(m_opener->opened.size(), 2);
    EXPECT_EQ(m_opener->opened.first().toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:delete@quillet.example?subject=Account%20Deletion%20Request"));
}

TEST_F(EmailSignInTest, TheConsentSentenceReadsWithOneBlankBetweenWordsAndNoneBeforeItsFullStop)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")}) {
        SCOPED_TRACE(language.toStdString());
        openEmail(language);
        const bool rightToLeft = language == QLatin1String("fa");
        // The frame is used for grabbing so that the faint grey text is measured against the
        // window's real background.
        QWidget *footer = m_frame.get(); // grabbed with the window's own background
        constexpr int kFaint = 20; // small grey text: a full stop is a pixel or two of half ink
        // The gap between two pieces' ink, in reading order.
        const auto gap = [&](QWidget *first, QWidget *second) {
            const QRect a = inkBoundsIn(first, footer, kFaint);
            const QRect b = inkBoundsIn(second, footer, kFaint);
            // Counts the blank columns between the two inks in reading order. In English, an ink
            // ending at x 99 and the next starting at 103 gives 103 − 99 − 1 = 3. Right to left,
            // the first piece sits to the right, so the formula is mirrored.
            return rightToLeft ? a.left() - b.right() - 1 : b.left() - a.right() - 1;
        };
        QWidget *terms = button("consentTermsLink");
        QWidget *privacy = button("consentPrivacyLink");
        QWidget *end = find<QWidget>(QStringLiteral("consentEnd"));
        ASSERT_NE(end, nullptr);
        // The screen fades in as it opens.
        ASSERT_TRUE(waitFor([&] { return !inkBoundsIn(end, footer, kFaint).isEmpty(); }));
        // The width of one space in the links' font is the yardstick for both languages.
        const int blank = QFontMetrics(terms->font()).horizontalAdvance(QLatin1Char(' '));
        if (rightToLeft) {
            EXPECT_GE(gap(privacy, end), blank / 2) << "the Persian tail is a word of its own";
        } else {
            // In English the full stop sits closer than a full space, without overlapping the
            // link. In Persian the tail must stand at least half a space away, like a separate
            // word.
            EXPECT_LT(gap(privacy, end), blank) << "a gap before the full stop";
            EXPECT_GE(gap(privacy, end), 0);
        }
    }
}
