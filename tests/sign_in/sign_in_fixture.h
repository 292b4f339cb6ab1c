/*
 * Sets up the sign-in tests. SetUp registers fixed application information and a recording URL
 * opener in the plugin registry, then initialises the shared HTTP client. open builds a frame
 * whose navigator creates each page by route name through build. find, shown and the typing
 * helpers act on the navigator's current page, so a test calls open first. lastBody and the token
 * readers read what the service and the token store hold, and TearDown destroys the frame before
 * removing both registry entries and before the network fixture's own teardown.
 */
#pragma once

#include "core/services/http/http_client.h"
#include "l10n/app_localizations.h"
#include "data/repositories/auth_repository.h"
#include "network/network_fixture.h"
#include "presentation/features/info_sheets/info_bottom_sheet.h"
#include "platform/application_information.h"
#include "platform/url_opener.h"
#include "presentation/app/app_routes.h"
#include "presentation/app/navigator.h"
#include "presentation/app/placeholder_page.h"
#include "presentation/features/app_store_login/app_store_login_page.h"
#include "presentation/features/main_navigation/main_navigation.h"
#include "presentation/features/login/login_page.h"
#include "presentation/features/otp/otp_page.h"
#include "presentation/shared/formatted_text_field.h"
#include "presentation/shared/language_direction.h"
#include "presentation/theme/app_theme.h"
#include "support/patience.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace quillet::test {

// The application information a person's machine would give.
class FixedApplicationInformation : public platform::ApplicationInformation
{
public:
    QString appName() const override { return QStringLiteral("Quillet"); }
    // The version line tests expect this exact version.
    QString version() const override { return QStringLiteral("1.4.2"); }
    QString buildNumber() const override { return QStringLiteral("42"); }
};

// The one stand-in for the desktop: the URL opener records what it was asked to open and
// answers as scripted.
class RecordingUrlOpener : public platform::UrlOpener
{
public:
    bool canOpen(const QUrl &) const override { return true; }
    // Every call is recorded, whatever it returns; the result is answer, which is true unless a
    // test changes it.
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return answer;
    }
    QList<QUrl> opened;
    bool answer = true;
};

// The network fixture plus the shared client pointed at the fake service, an application frame
// in one language whose navigator builds the sign-in screens, and a recording URL opener.
class SignInTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        HttpClient::instance().initialize();
        auto &registry = platform::PluginRegistry::instance();
        registry.add<platform::ApplicationInformation>(std::make_shared<FixedApplicationInformation>());
        m_opener = std::make_shared<RecordingUrlOpener>();
        registry.add<platform::UrlOpener>(m_opener);
        m_service.setPrintCodes(false);
    }

    void TearDown() override
    {
        // The frame, with its navigator and pages, goes before the registry entries those pages
        // may use are removed.
        m_frame.reset();
        auto &registry = platform::PluginRegistry::instance();
        registry.remove(QString::fromLatin1(platform::ApplicationInformation::kPluginName));
        registry.remove(QString::fromLatin1(platform::UrlOpener::kPluginName));
        NetworkTest::TearDown();
    }

    // A frame in language with "/welcome" at the bottom of the history and route pushed on it.
    QWidget *open(const QString &language, const QString &route, const QVariant &argument = {})
    {
        // build reads m_language whenever the navigator creates a page, so it must be set before
        // the navigator exists.
        m_language = language;
        // Assigning a new frame destroys any earlier one, so a second open in one test starts from
        // a fresh history.
        m_frame = std::make_unique<QWidget>();
        AppLocalizations::setFrameLanguage(m_frame.get(), language);
        m_frame->setLayoutDirection(LanguageDirection::of(language));
        AppTheme::applyDark(m_frame.get());
        auto *layout = new QVBoxLayout(m_frame.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The navigator goes into the frame's layout and is destroyed with m_frame; its history
        // starts with a welcome placeholder.
        navigator = new Navigator([this](const QString &name, const QVariant &arg) { return build(name, arg); },
                                  new PlaceholderPage(routes::kWelcome, QStringLiteral("Welcome")), routes::kWelcome);
        layout->addWidget(navigator);
        m_frame->resize(1280, 800);
        m_frame->show();
        QApplication::setActiveWindow(m_frame.get());
        // A window that is not active would fail the focus checks; EXPECT records the failure and
        // lets the test go on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        navigator->pushNamed(route, argument);
        // The 20 ms wait lets the events posted by the push run before the page is returned.
        QTest::qWait(20);
        return navigator->currentPage();
    }

    // The code page takes the phone number from the push argument, and any unlisted route gets a
    // placeholder named after it.
    QWidget *build(const QString &name, const QVariant &argument)
    {
        if (name == routes::kLogin)
            return new LoginPage(m_language);
        if (name == routes::kOtp)
            return new OtpPage(m_language, argument.toString());
        if (name == routes::kAppStoreLogin)
            return new AppStoreLoginPage(m_language);
        if (name == routes::kAiPortrait)
            return new MainNavigation(lookupAppLocalizations(m_language));
        return new PlaceholderPage(name, name);
    }

    template<class W = QWidget>
    W *find(const QString &name) const
    {
        // Searches only the current page; a missing widget records a failure and comes back null.
        W *widget = navigator->currentPage()->findChild<W *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    // Types text as key events, one character at a time (Persian digits included).
    static void type(QWidget *widget, const QString &text)
    {
        // Key_unknown with the character as text delivers characters that have no key code, such
        // as Persian digits.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    static void paste(QWidget *widget, const QString &text)
    {
        // The text goes through the system clipboard and Ctrl+V, replacing what the clipboard
        // held.
        QApplication::clipboard()->setText(text);
        QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    }

    // Returns true as soon as condition holds, or false once ms milliseconds have passed.
    bool waitFor(const std::function<bool()> &condition, int ms = kPatienceMs) { return QTest::qWaitFor(condition, ms); }

    // The body of the last request to path, as JSON.
    nlohmann::ordered_json lastBody(const std::string &path) const
    {
        // Walking from the newest request makes the last request to path win; with none, JSON null
        // is returned.
        const auto requests = m_service.requests();
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->path == path)
                return it->json();
        }
        return nullptr;
    }

    // awaitTask waits for the store's read to complete before returning the token.
    std::optional<QString> storedAccessToken() { return awaitTask(m_tokens.getAccessToken()); }
    std::optional<QString> storedRefreshToken() { return awaitTask(m_tokens.getRefreshToken()); }

    // The text shown by a label (empty when it is hidden).
    QString shown(const QString &name) const
    {
        auto *label = navigator->currentPage()->findChild<QLabel *>(name);
        // A hidden label reads as empty, the same as a missing one.
        return label && label->isVisible() ? label->text() : QString();
    }

    Navigator *navigator = nullptr;
    std::shared_ptr<RecordingUrlOpener> m_opener;
    QString m_language;
    std::unique_ptr<QWidget> m_frame;
};

} // namespace quillet::test
