/*
 * Tests the four-box sign-in code page on top of the sign-in fixture, which runs a fake service
 * behind the real client. Each test opens the code route for one phone number, drives the boxes by
 * typing, erasing, pasting or the hidden autofill field, and then checks the box texts, the focus,
 * the error box, the route and how many verify requests reached the service. Together they cover
 * focus movement, normalising digits, spreading a full code, one check at a time, and failure
 * handling.
 */
#include "sign_in_fixture.h"

#include "presentation/shared/error_box.h"

using namespace quillet;
using namespace quillet::test;

namespace {

const std::string kVerifyOtp = "/api/v2/users/verify-otp";
const QString kPhone = QStringLiteral("09123456789");

class CodeEntryTest : public SignInTest
{
protected:
    // Opens the code route for the test phone and waits until the first box holds the focus, which
    // the page must give it.
    void openCodeEntry(const QString &language = QStringLiteral("en"))
    {
        open(language, routes::kOtp, kPhone);
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == box(0); }));
    }

    FormattedTextField *box(int i) const
    {
        return navigator->currentPage()->findChild<FormattedTextField *>(QStringLiteral("otpBox%1").arg(i));
    }

    // Joins the four box texts with "|", so four empty boxes read "|||" and a full code reads
    // "1|2|3|4".
    QString boxes() const
    {
        QStringList texts;
        for (int i = 0; i < 4; ++i)
            texts << box(i)->text();
        return texts.join(QLatin1Char('|'));
    }

    // Makes every verify request fail with a 400 reply and a message, so a full code produces the
    // error path instead of navigation.
    void refuseCodes()
    {
        m_service.setReply("POST", kVerifyOtp,
                           FakeReply::json(400, {{"success", false}, {"message", "Invalid or expired OTP"}}));
    }
};

} // namespace

TEST_F(CodeEntryTest, BoxesMoveTheFocusOnTypingAndErasing)
{
    refuseCodes();
    openCodeEntry();
    type(box(0), QStringLiteral("1"));
    EXPECT_EQ(QApplication::focusWidget(), box(1));
    // The Persian digit is stored as its ASCII form and still moves the focus on.
    type(box(1), QStringLiteral("۲")); // Persian digit shown as ASCII
    EXPECT_EQ(box(1)->text(), QStringLiteral("2"));
    EXPECT_EQ(QApplication::focusWidget(), box(2));
    type(box(2), QStringLiteral("3"));
    EXPECT_EQ(QApplication::focusWidget(), box(3));

    // Backspace in the empty last box neither erases the previous box nor moves the focus.
    QTest::keyClick(box(3), Qt::Key_Backspace); // box 3 is empty: nothing changes
    EXPECT_EQ(QApplication::focusWidget(), box(3));
    box(2)->setFocus();
    QTest::keyClick(box(2), Qt::Key_Backspace);
    EXPECT_EQ(box(2)->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), box(1));
    // A digit typed into a full box is refused and moves nothing.
    type(box(1), QStringLiteral("7"));
    EXPECT_EQ(box(1)->text(), QStringLiteral("2"));
    EXPECT_EQ(QApplication::focusWidget(), box(1));
    box(0)->setFocus();
    box(0)->end(false);
    // With the cursor at the end of the first box, backspace erases its digit and the focus stays,
    // since no box comes before it.
    QTest::keyClick(box(0), Qt::Key_Backspace);
    EXPECT_EQ(box(0)->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), box(0));
    // A second digit in box 0 stays there: no move, no check.
    type(box(0), QStringLiteral("4"));
    box(0)->setFocus();
    type(box(0), QStringLiteral("5"));
    EXPECT_EQ(box(0)->text(), QStringLiteral("45"));
    EXPECT_EQ(QApplication::focusWidget(), box(0));
    QTest::qWait(50); // a short window shows that no check is sent
    // None of the box contents forms a complete four-box code, so no verify request went out.
    EXPECT_EQ(m_service.count("POST", kVerifyOtp), 0);
}

TEST_F(CodeEntryTest, PastingIntoTheFirstBoxSpreadsAFullCodeOnly)
{
    refuseCodes();
    openCodeEntry();
    // "12-34" is cut to "12-3", and keeping only digits gives "123", which stays in the first box
    // because it is not a full code.
    paste(box(0), QStringLiteral("12-34")); // cut to four characters before the digits are kept
    EXPECT_EQ(boxes(), QStringLiteral("123|||"));
    EXPECT_EQ(QApplication::focusWidget(), box(0));
    QTest::qWait(50); // a short window shows that no check is sent
    EXPECT_EQ(m_service.count("POST", kVerifyOtp), 0);

    box(0)->clear();
    // A full four-digit paste is spread one digit per box and triggers verification at once.
    paste(box(0), QStringLiteral("5678"));
    EXPECT_EQ(boxes(), QStringLiteral("5|6|7|8"));
    ASSERT_TRUE(waitFor([&] { return m_service.count("POST", kVerifyOtp) == 1; }));
    EXPECT_EQ(lastBody(kVerifyOtp)["otp"], "5678");
    EXPECT_EQ(lastBody(kVerifyOtp)["phone"], "09123456789");
}

TEST_F(CodeEntryTest, WrongCodeEmptiesTheBoxesAndTheErrorStaysUntilTheNextDigit)
{
    refuseCodes();
    openCodeEntry();
    auto *errorBox = find<ErrorBox>(QStringLiteral("errorBox"));
    type(box(0), QStringLiteral("1"));
    type(box(1), QStringLiteral("1"));
    type(box(2), QStringLiteral("1"));
    type(box(3), QStringLiteral("1"));
    // Typing into the last box again while the check runs must not send a second request.
    type(box(3), QStringLiteral("1")); // a keystroke while the check runs sends nothing more
    ASSERT_TRUE(waitFor([&] { return !errorBox->message().isEmpty(); }));
    EXPECT_EQ(errorBox->message(), QStringLiteral("Invalid or expired OTP"));
    EXPECT_EQ(m_service.count("POST", kVerifyOtp), 1);
    // After the refusal all four boxes are emptied and the focus goes back to the first box.
    EXPECT_EQ(boxes(), QStringLiteral("|||"));
    EXPECT_EQ(QApplication::focusWidget(), box(0));
    QTest::qWait(50); // a short window shows that the error stays
    EXPECT_EQ(errorBox->message(), QStringLiteral("Invalid or expired OTP"));
    type(box(0), QStringLiteral("9"));
    // The first new digit hides the error, and the page stays on the code route.
    EXPECT_TRUE(errorBox->isHidden());
    EXPECT_EQ(navigator->currentRouteName(), routes::kOtp);
}

TEST_F(CodeEntryTest, AutofilledCodeIsSpreadAndVerifiedWithoutAKeystroke)
{
    open(QStringLiteral("fa"), routes::kOtp, kPhone);
    // Ask the service for a code first, as the phone page would have.
    AuthRepository repository(m_client);
    // Requests a code through the real repository so the fake service has one for this phone to
    // hand out.
    awaitTask(repository.requestOtp(kPhone));
    const auto code = m_service.lastCode("09123456789");
    ASSERT_TRUE(code.has_value());
    auto *autofill = find<FormattedTextField>(QStringLiteral("otpAutofill"));
    autofill->setText(QString::fromStdString(*code));
    const QString digits = QString::fromStdString(*code);
    // Splits the code one character per box, in the same "|" form as boxes().
    const QStringList spread{digits.mid(0, 1), digits.mid(1, 1), digits.mid(2, 1), digits.mid(3, 1)};
    EXPECT_EQ(boxes(), spread.join(QLatin1Char('|')));
    ASSERT_TRUE(waitFor([&] { return navigator->currentRouteName() == routes::kAiPortrait; }));
    EXPECT_EQ(m_service.count("POST", kVerifyOtp), 1);
    // A successful check moves on to the next route and stores an access token.
    EXPECT_TRUE(storedAccessToken().has_value());
}

TEST_F(CodeEntryTest, TheTabKeyNeverReachesTheHiddenAutofillField)
{
    openCodeEntry();
    const QWidget *hidden = find(QStringLiteral("otpAutofill"));
    box(3)->setFocus();
    // Twelve Tab presses pass through the whole focus chain more than once, and the hidden field
    // must never get the focus.
    for (int step = 0; step < 12; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), hidden) << "after " << step + 1 << " Tab keys";
    }
}

TEST_F(CodeEntryTest, AnAutofillOrAPasteWhileACheckRunsStartsNoSecondOne)
{
    FakeReply slowRefusal = FakeReply::json(400, {{"success", false}, {"message", "Invalid or expired OTP"}});
    // A 400 ms delay keeps the first check running while the autofill and the paste arrive.
    slowRefusal.delay = std::chrono::milliseconds(400);
    m_service.setReply("POST", kVerifyOtp, slowRefusal);
    openCodeEntry();
    for (int i = 0; i < 4; ++i)
        type(box(i), QStringLiteral("1"));
    // Both triggers fill the boxes with a complete code of their own while the first check runs.
    find<FormattedTextField>(QStringLiteral("otpAutofill"))->setText(QStringLiteral("2222"));
    box(0)->setFocus();
    box(0)->selectAll();
    paste(box(0), QStringLiteral("3333"));
    // The paste still fills the boxes, but no second check starts while the first is running.
    EXPECT_EQ(boxes(), QStringLiteral("3|3|3|3"));
    auto *errorBox = find<ErrorBox>(QStringLiteral("errorBox"));
    ASSERT_TRUE(waitFor([&] { return !errorBox->message().isEmpty(); }));
    QTest::qWait(100); // a short window shows that no second check follows
    EXPECT_EQ(m_service.count("POST", kVerifyOtp), 1);
    // The only request carries the typed "1111", not "2222" or "3333".
    EXPECT_EQ(lastBody(kVerifyOtp)["otp"], "1111");
}

TEST_F(CodeEntryTest, NetworkFailureAndBackButton)
{
    openCodeEntry();
    // With the service stopped the request fails at the network level, which gives the connection
    // error message instead of a server message.
    m_service.stop(); // nothing answers any more
    type(box(0), QStringLiteral("1"));
    type(box(1), QStringLiteral("2"));
    type(box(2), QStringLiteral("3"));
    type(box(3), QStringLiteral("4"));
    auto *errorBox = find<ErrorBox>(QStringLiteral("errorBox"));
    ASSERT_TRUE(waitFor([&] { return !errorBox->message().isEmpty(); }));
    EXPECT_EQ(errorBox->message(), QStringLiteral("Network error. Please check your internet connection."));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("backButton")), Qt::LeftButton);
    // Back leaves only the welcome route on the navigator's stack.
    EXPECT_EQ(navigator->routeNames(), QStringList{routes::kWelcome});
}
