/*
 * Drives the settings page of the main navigation against the fake service, covering the sign-in
 * prompt, profile-fetch errors and retries, the alert section, the menus, the help dialog, the
 * version strip and logout. profileWith and alert build the service's profile answer; signIn
 * stores tokens issued by that service; and openSettings opens the main navigation, selects its
 * second tab and waits until the page has finished loading. A test sets the reply for the profile
 * path before opening the page, so that the page's first fetch already gets that answer. Each test
 * opens the page anew for each language or case.
 */
#include "sign_in/sign_in_fixture.h"

#include "data/repositories/user_repository.h"
#include "presentation/features/main_navigation/desktop_sidebar.h"
#include "presentation/features/profile/profile_app_version_label.h"
#include "presentation/features/profile/profile_page.h"
#include "presentation/shared/error_box.h"
#include "presentation/shared/in_window_dialog.h"
#include "presentation/shared/transient_message.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"
#include "support/ink.h"
#include "support/program_window.h"
#include "support/text_contrast.h"
#include "support/text_ends.h"

#include <QMainWindow>

using namespace quillet;
using namespace quillet::test;

namespace {

// The profile path, used both for replies and for counting how many fetches reached the service.
const std::string kMe = "/api/v2/users/me";

// A null alert leaves the "alert" key out, so the page receives a profile without one; the phone
// number and name stay fixed.
nlohmann::ordered_json profileWith(const nlohmann::ordered_json &alert)
{
    nlohmann::ordered_json data{{"phone", "+989120000000"}, {"name", "Tester"}};
    if (!alert.is_null())
        data["alert"] = alert;
    return {{"success", true}, {"message", "ok"}, {"data", data}};
}

// The keys use the service's snake_case names; is_active, button_text and button_link decide
// whether the section and its button appear.
nlohmann::ordered_json alert(const std::string &title, bool active, const std::string &buttonText,
                             const std::string &link)
{
    return {{"title", title}, {"is_active", active}, {"button_text", buttonText}, {"button_link", link}};
}

class ProfilePageTest : public SignInTest
{
protected:
    // Without stored tokens the page shows the sign-in prompt and never fetches the profile, as
    // the first test checks.
    void signIn()
    {
        const auto tokens = m_service.issueTokens();
        storeTokens(QString::fromStdString(tokens.accessToken), QString::fromStdString(tokens.refreshToken));
    }

    // The main navigation with its settings page selected, once the profile fetch has ended.
    ProfilePage *openSettings(const QString &language)
    {
        // The portrait route shows the main navigation, whose page at index 1 is the settings
        // page. The sidebar's signal is emitted directly instead of clicking a tab.
        open(language, routes::kAiPortrait);
        auto *navigation = qobject_cast<MainNavigation *>(navigator->currentPage());
        EXPECT_NE(navigation, nullptr);
        auto *page = qobject_cast<ProfilePage *>(navigation->page(1));
        EXPECT_NE(page, nullptr);
        emit navigation->sidebar()->tabSelected(1);
        // Loading ends either when the fetch answers or at once when there is no session, so the
        // caller always sees a settled page.
        EXPECT_TRUE(waitFor([&] { return !page->isLoading(); }));
        return page;
    }

    // The widget type defaults to QWidget; findChild gives null when the name is missing.
    template<class W = QWidget>
    W *inPage(ProfilePage *page, const char *name) const
    {
        return page->findChild<W *>(QString::fromLatin1(name));
    }

    // A missing widget counts as not visible, so a missing widget and a hidden one can be asserted
    // the same way.
    static bool visible(QWidget *widget) { return widget && widget->isVisible(); }
    // A button's label as drawn: "&&" shows as "&", a single "&" marks a mnemonic and is hidden.
    static QString drawnLabel(const QAbstractButton *button)
    {
        const QString text = button->text();
        QString drawn;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // The increment both skips the ampersand and moves onto the character it escapes;
            // reaching the end means a lone trailing "&" draws nothing.
            if (text[i] == QLatin1Char('&') && ++i >= text.size())
                break;
            drawn += text[i];
        }
        return drawn;
    }
    // An empty message means the error box shows nothing.
    QString error(ProfilePage *page) const { return inPage<ErrorBox>(page, "errorBox")->message(); }
};

} // namespace

// Without a session the prompt appears and help and logout stay offered, yet not a single profile
// fetch is made.
TEST_F(ProfilePageTest, WithoutASessionThePageAsksToSignInAndStillOffersHelpAndTheMenu)
{
    auto *page = openSettings(QStringLiteral("en"));
    EXPECT_EQ(error(page), QStringLiteral("Please log in to your account first"));
    EXPECT_TRUE(visible(inPage(page, "helpButton")));
    EXPECT_TRUE(visible(inPage(page, "menuLogout")));
    EXPECT_EQ(m_service.count("GET", kMe), 0);
}

// setReply is the standing answer for every fetch. Each retry queues its own answer, and the test
// expects that queued answer to be taken first.
TEST_F(ProfilePageTest, ProfileErrorsShowTheirMessageOrTheSignInPromptAndRetryKeepsTheProfile)
{
    signIn();
    // The projects page beside it fetches the profile too: every open fetch gets the same answer.
    m_service.setReply("GET", kMe, FakeReply::json(200, profileWith(alert("اطلاعیه جدید", true, "", ""))));
    auto *page = openSettings(QStringLiteral("fa"));
    EXPECT_TRUE(error(page).isEmpty());
    ASSERT_TRUE(visible(inPage(page, "alertSection")));

    const AppLocalizations &fa = lookupAppLocalizations(QStringLiteral("fa"));
    // "Unauthorized: token expired" and "there is no token" are replaced by the sign-in prompt,
    // while "unauthorized caller" is shown as written. A 500 is prefixed with "Server error: ".
    const std::vector<std::pair<FakeReply, QString>> cases{
        {FakeReply::json(200, {{"success", false}, {"message", "Unauthorized: token expired"}}), fa.loginFirst()},
        {FakeReply::json(200, {{"success", false}, {"message", "unauthorized caller"}}), QStringLiteral("unauthorized caller")},
        {FakeReply::json(200, {{"success", false}, {"message", "there is no token"}}), fa.loginFirst()},
        {FakeReply::json(500, {{"success", false}, {"message", "boom"}}), QStringLiteral("Server error: boom")},
    };
    for (const auto &[reply, shownText] : cases) {
        m_service.enqueue("GET", kMe, reply);
        QTest::mouseClick(inPage<QPushButton>(page, "retryButton"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !page->isLoading() && !error(page).isEmpty(); }));
        EXPECT_EQ(error(page), shownText);
        // The profile held from before still feeds the alert.
        EXPECT_TRUE(visible(inPage(page, "alertSection")));
        EXPECT_TRUE(visible(inPage(page, "menuLogout")));
    }
    // Switching tabs: the projects page fetches the profile on the way back (its refresh and a
    // forced fetch); the settings page neither fetches again nor loses its profile.
    const int fetched = m_service.count("GET", kMe);
    auto *navigation = qobject_cast<MainNavigation *>(navigator->currentPage());
    emit navigation->sidebar()->tabSelected(0);
    emit navigation->sidebar()->tabSelected(1);
    EXPECT_TRUE(waitFor([&] { return m_service.count("GET", kMe) == fetched + 2; }));
    QTest::qWait(100); // a short window shows that no further fetch follows
    EXPECT_EQ(m_service.count("GET", kMe), fetched + 2);
    EXPECT_FALSE(page->isLoading());
    // The failed retries did not clear the profile held from the first successful fetch.
    EXPECT_TRUE(page->profile().has_value());
}

// The service's text must be drawn exactly as written. For "Q&A && more" the button therefore
// holds "Q&&A &&&& more", which drawnLabel turns back into the original.
TEST_F(ProfilePageTest, TheAlertButtonShowsTheServicesTextAsWritten)
{
    signIn();
    m_service.setReply("GET", kMe, FakeReply::json(200, profileWith(alert("Help", true, "Q&A && more", "https://example.com"))));
    auto *page = openSettings(QStringLiteral("fa"));
    auto *button = inPage<QPushButton>(page, "alertButton");
    ASSERT_TRUE(visible(button));
    EXPECT_EQ(drawnLabel(button), QStringLiteral("Q&A && more"));
}

TEST_F(ProfilePageTest, AlertShowsOnlyToPersianUsersWithItsOwnDirectionAndAButtonWhenComplete)
{
    signIn();
    struct Case
    {
        const char *name;
        QString language;
        nlohmann::ordered_json alert;
        bool section;
        bool button;
        Qt::LayoutDirection direction;
    };
    // The section shows only for an active alert under the Persian interface. Its button shows
    // only when the button text is longer than one character and the link is not empty. The
    // section is right-to-left only when the title is Persian.
    const std::vector<Case> cases{
        {"persian alert", QStringLiteral("fa"), alert("به‌روزرسانی جدید", true, "دریافت", "https://example.com/get"), true, true, Qt::RightToLeft},
        {"english title under persian", QStringLiteral("fa"), alert("New version", true, "Get", "https://example.com"), true, true, Qt::LeftToRight},
        {"one-character button text", QStringLiteral("fa"), alert("x", true, "G", "https://example.com"), true, false, Qt::LeftToRight},
        {"empty link", QStringLiteral("fa"), alert("x", true, "Get", ""), true, false, Qt::LeftToRight},
        {"inactive", QStringLiteral("fa"), alert("x", false, "Get", "https://example.com"), false, false, Qt::LeftToRight},
        {"english interface", QStringLiteral("en"), alert("x", true, "Get", "https://example.com"), false, false, Qt::LeftToRight},
    };
    for (const Case &c : cases) {
        // The reply is changed before each opening, so the fetch made for that case sees the
        // case's alert.
        m_service.setReply("GET", kMe, FakeReply::json(200, profileWith(c.alert)));
        auto *page = openSettings(c.language);
        auto *section = inPage(page, "alertSection");
        EXPECT_EQ(visible(section), c.section) << c.name;
        EXPECT_EQ(visible(inPage(page, "alertButton")), c.button) << c.name;
        // A hidden section still exists, so its direction is checked in every case.
        if (section) {
            EXPECT_EQ(section->layoutDirection(), c.direction) << c.name;
        }
    }
}

TEST_F(ProfilePageTest, AlertLinksOpenOnlyOverHttpOrHttps)
{
    signIn();
    // Only http and https links reach the opener; any other scheme opens nothing and shows a
    // transient error instead.
    for (const auto &[link, opens] : std::vector<std::pair<std::string, bool>>{
             {"https://example.com/offer", true},
             {"file:///etc/passwd", false},
             {"javascript:alert(1)", false},
             {"tg://resolve?domain=x", false},
         }) {
        m_service.setReply("GET", kMe, FakeReply::json(200, profileWith(alert("پیشنهاد", true, "باز کن", link))));
        auto *page = openSettings(QStringLiteral("fa"));
        // The opener's record is cleared after the page opens, so only the alert click is counted.
        m_opener->opened.clear();
        QTest::mouseClick(inPage<QPushButton>(page, "alertButton"), Qt::LeftButton);
        EXPECT_EQ(m_opener->opened.size(), opens ? 1 : 0) << link;
        auto *notice = m_frame->findChild<TransientMessage *>();
        EXPECT_EQ(notice != nullptr && notice->isVisible(), !opens) << link;
        if (notice) {
            EXPECT_EQ(notice->message(), QStringLiteral("خطا"));
        }
    }
    // A link the desktop cannot open shows the error as well.
    m_opener->answer = false;
    m_service.setReply("GET", kMe, FakeReply::json(200, profileWith(alert("x", true, "Go", "https://example.com"))));
    auto *page = openSettings(QStringLiteral("fa"));
    QTest::mouseClick(inPage<QPushButton>(page, "alertButton"), Qt::LeftButton);
    ASSERT_NE(m_frame->findChild<TransientMessage *>(), nullptr);
}

TEST_F(ProfilePageTest, MenusHelpAndVersionStripFollowTheLanguage)
{
    // Both languages check the menu items, the version strip, and the help dialog's direction,
    // handle and opening link.
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        auto *page = openSettings(language);
        const bool english = language == QLatin1String("en");
        QStringList items;
        for (auto *item : inPage(page, "settingsMenu")->findChildren<QPushButton *>())
            items << item->findChild<QLabel *>(QStringLiteral("menuText"))->text();
        // The Persian menu offers only logout, while English adds the privacy policy and account
        // deletion.
        EXPECT_EQ(items, english ? (QStringList{"Privacy Policy", "Delete My Account", "Logout from Account"})
                                 : QStringList{QStringLiteral("خروج از حساب کاربری")});
        auto *strip = m_frame->findChild<ProfileAppVersionLabel *>();
        ASSERT_NE(strip, nullptr);
        // The strip fills in later, so the test waits for any text before comparing it with the
        // localised line.
        ASSERT_TRUE(waitFor([&] { return !strip->text().isEmpty(); }));
        EXPECT_EQ(strip->text(), lookupAppLocalizations(language).appVersionLine(QStringLiteral("1.4.2")));

        m_opener->opened.clear();
        QTest::mouseClick(inPage<QPushButton>(page, "helpButton"), Qt::LeftButton);
        auto *dialog = m_frame->findChild<InWindowDialog *>(QStringLiteral("telegramHelpDialog"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("telegramHandle"))->text(), QStringLiteral("@quillet_support"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("openInTelegram")), Qt::LeftButton);
        // Opening the link closes the dialog first, and exactly one link is opened.
        ASSERT_TRUE(waitFor([&] { return m_frame->findChild<InWindowDialog *>(QStringLiteral("telegramHelpDialog")) == nullptr; }));
        ASSERT_EQ(m_opener->opened.size(), 1);
        EXPECT_EQ(m_opener->opened.first(), QUrl(QStringLiteral("https://t.me/quillet_support")));
    }
    // In English the menu opens the privacy sheet and the deletion sheet, whose action mails.
    auto *page = openSettings(QStringLiteral("en"));
    QTest::mouseClick(inPage<QPushButton>(page, "menuPrivacyPolicy"), Qt::LeftButton);
    auto *sheet = m_frame->findChild<InfoSheetDialog *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("infoSheetTitle"))->text(), QStringLiteral("Privacy Policy"));
    // The privacy sheet is read-only and has no action button.
    EXPECT_EQ(sheet->actionButton(), nullptr);
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return m_frame->findChild<InfoSheetDialog *>() == nullptr; }));
    m_opener->opened.clear();
    QTest::mouseClick(inPage<QPushButton>(page, "menuDeleteAccount"), Qt::LeftButton);
    sheet = m_frame->findChild<InfoSheetDialog *>();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->actionButton(), Qt::LeftButton);
    ASSERT_EQ(m_opener->opened.size(), 1);
    // The deletion sheet's action opens a mail link whose subject is percent-encoded.
    EXPECT_EQ(m_opener->opened.first().toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:delete@quillet.example?subject=Account%20Deletion%20Request"));
}

TEST_F(ProfilePageTest, ChevronsPointToTheEndEdgeAndDialogButtonsUseTheUiFace)
{
    // The family the dialog buttons must keep, read once before the loop.
    const QString uiFamily = AppFonts::uiFont(14).family();
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        SCOPED_TRACE(language.toStdString());
        auto *page = openSettings(language);
        const bool rightToLeft = language == QLatin1String("fa");
        // The tip of a chevron is its one ink point at mid height: on the left when it points left.
        auto *chevron = inPage<QPushButton>(page, "menuLogout")->findChild<QWidget *>(QStringLiteral("menuChevron"));
        ASSERT_NE(chevron, nullptr);
        QWidget *item = chevron->parentWidget();
        const QImage picture = item->grab(chevron->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
        // Under Persian the chevron points left toward the end edge; under English it points
        // right.
        EXPECT_STREQ(toString(chevronTip(picture)), rightToLeft ? "left" : "right") << "the chevron points the other way";

        // Dialogs live outside the themed frame in the program: without its font the buttons keep theirs.
        const QFont themed = m_frame->font();
        // A serif face on the frame shows that the dialog buttons set the UI family themselves
        // rather than inheriting it.
        m_frame->setFont(QFont(QStringLiteral("DejaVu Serif"), 14));
        QTest::mouseClick(inPage<QPushButton>(page, "helpButton"), Qt::LeftButton);
        auto *help = m_frame->findChild<InWindowDialog *>(QStringLiteral("telegramHelpDialog"));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->findChild<QPushButton *>(QStringLiteral("openInTelegram"))->font().family(), uiFamily);
        help->close();
        QTest::mouseClick(inPage<QPushButton>(page, "menuLogout"), Qt::LeftButton);
        auto *logout = m_frame->findChild<InWindowDialog *>(QStringLiteral("logoutDialog"));
        ASSERT_NE(logout, nullptr);
        for (const char *name : {"logoutCancel", "logoutConfirm"})
            EXPECT_EQ(logout->findChild<QPushButton *>(QString::fromLatin1(name))->font().family(), uiFamily) << name;
        logout->close();
        // The themed font is restored and every dialog must be gone before the next language
        // starts.
        m_frame->setFont(themed);
        ASSERT_TRUE(waitFor([&] { return m_frame->findChild<InWindowDialog *>() == nullptr; }));
    }
}

TEST_F(ProfilePageTest, LogoutAsksFirstThenRemovesBothTokensAndLeavesNoWayBack)
{
    signIn();
    auto *page = openSettings(QStringLiteral("en"));
    // A missing dialog yields null, which the first use stops on.
    auto confirm = [&]() -> InWindowDialog * {
        QTest::mouseClick(inPage<QPushButton>(page, "menuLogout"), Qt::LeftButton);
        auto *dialog = m_frame->findChild<InWindowDialog *>(QStringLiteral("logoutDialog"));
        EXPECT_NE(dialog, nullptr);
        return dialog;
    };
    // Dismissed, then cancelled: still signed in.
    auto *dialog = confirm();
    ASSERT_NE(dialog, nullptr);
    // The expected title is English, while the direction stays right-to-left.
    EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft); // even in English
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Logout from Account"));
    // Escape dismisses the dialog, and cancelling afterwards must keep both the token and the
    // route.
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return m_frame->findChild<InWindowDialog *>(QStringLiteral("logoutDialog")) == nullptr; }));
    dialog = confirm();
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("logoutCancel")), Qt::LeftButton);
    QTest::qWait(50); // a short window shows that cancelling signs nobody out
    EXPECT_TRUE(storedAccessToken().has_value());
    EXPECT_EQ(navigator->currentRouteName(), routes::kAiPortrait);

    dialog = confirm();
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("logoutConfirm")), Qt::LeftButton);
    // Confirming leaves the welcome route as the only route, with nothing to pop back to, and
    // removes both tokens.
    ASSERT_TRUE(waitFor([&] { return navigator->currentRouteName() == routes::kWelcome; }));
    EXPECT_EQ(navigator->routeNames(), QStringList{routes::kWelcome});
    EXPECT_FALSE(navigator->canPop());
    EXPECT_FALSE(storedAccessToken().has_value());
    EXPECT_FALSE(storedRefreshToken().has_value());
}

TEST_F(ProfilePageTest, TheLogoutDialogReadsClearlyInTheProgramsOwnWindow)
{
    // The dialog sits on the host's main window, beside the application frame, not inside it.
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        SCOPED_TRACE(language.toStdString());
        // A ProgramWindow hosts the real main window, so the dialog is checked where the program
        // places it.
        ProgramWindow program(language);
        program.showRoute(routes::kAiPortrait);
        auto *navigation = program.window()->findChild<MainNavigation *>();
        ASSERT_NE(navigation, nullptr);
        emit navigation->sidebar()->tabSelected(1);
        auto *page = qobject_cast<ProfilePage *>(navigation->page(1));
        ASSERT_TRUE(waitFor([&] { return !page->isLoading(); }));
        QTest::mouseClick(inPage<QPushButton>(page, "menuLogout"), Qt::LeftButton);
        auto *dialog = program.window()->findChild<InWindowDialog *>(QStringLiteral("logoutDialog"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->parentWidget(), program.window());
        auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("logoutCancel"));
        for (QWidget *text : std::initializer_list<QWidget *>{dialog->titleLabel(), dialog->messageLabel(), cancel,
                                                              dialog->findChild<QPushButton *>(QStringLiteral("logoutConfirm"))})
            EXPECT_GE(shownTextContrast(text), 3.0) << text->property("text").toString().toStdString();
        // QFontInfo compares the families actually used after font substitution, not the requested
        // names.
        EXPECT_EQ(QFontInfo(cancel->font()).family().toStdString(),
                  QFontInfo(AppTheme::font(AppTheme::TextRole::BodyLarge)).family().toStdString());
        // Cancelling closes the dialog before the next language builds its own window.
        QTest::mouseClick(cancel, Qt::LeftButton);
    }
}

TEST_F(ProfilePageTest, TheProfileIsFetchedThroughTheUserRepositoryThePageIsHanded)
{
    // The service never answers: the page's own repository over this test's client, whose
    // limits are short, gives up long before the shared client's would.
    signIn();
    FakeReply silent;
    silent.neverAnswer = true;
    m_service.setReply("GET", kMe, silent);
    // The welcome route is opened first so that only the pushed page fetches the profile.
    open(QStringLiteral("en"), routes::kWelcome);
    ProfilePageServices services;
    // The repository is built over this test's client, which has the short timeout.
    services.userRepository = std::make_shared<UserRepository>(m_client);
    auto *page = new ProfilePage(QStringLiteral("en"), services);
    navigator->push(page);
    // This test's client gives up after 3 s without an answer, the shared one after 30 s: the
    // bound tells them apart with room for a loaded machine.
    ASSERT_TRUE(waitFor([&] { return !page->isLoading(); }, 15000));
    EXPECT_FALSE(error(page).isEmpty());
    EXPECT_FALSE(page->profile().has_value());
    // Exactly one fetch reached the service: the page's own, through the repository it was handed.
    EXPECT_EQ(m_service.count("GET", kMe), 1);
}
