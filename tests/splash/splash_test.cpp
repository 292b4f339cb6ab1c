// The splash screen's start-up decision and the update dialog, against the fake service and the
// real credential store.
#include "network/network_fixture.h"
#include "support/page_host.h"

#include "data/services/app_update_service.h"
#include "data/repositories/user_repository.h"
#include "l10n/app_localizations.h"
#include "platform/url_opener.h"
#include "presentation/features/splash/app_update_modal.h"
#include "presentation/features/splash/caption_skeleton.h"
#include "presentation/features/splash/splash_page.h"
#include "support/patience.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace quillet::test {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

const std::string kProfilePath = "/api/v2/users/me";
const std::string kUpdatesPath = "/api/v2/app-updates";

// A short first wait (the defaults are 1.5, 8 and 10 seconds). The checks' limits are long: an
// answer that comes must not lose to a limit on a loaded machine; a case about a limit sets a
// short one and serves no answer within it.
constexpr SplashTiming kQuick{10ms, 60s, 60s};

// Preferences that cannot be read: reading a token then fails.
class BrokenPreferences : public platform::Preferences
{
public:
    std::optional<QString> getString(const QString &) const override { throw std::runtime_error("unreadable"); }
    void setString(const QString &, const QString &) override {}
    std::optional<qint64> getInt(const QString &) const override { return std::nullopt; }
    void setInt(const QString &, qint64) override {}
    bool contains(const QString &) const override { return false; }
    void remove(const QString &) override {}
};

// The desktop's URL opener as a person would see it: what it was asked to open.
class RecordingUrlOpener : public platform::UrlOpener
{
public:
    bool canOpen(const QUrl &) const override { return true; }
    bool open(const QUrl &url) override
    {
        opened << url.toString();
        return answer;
    }
    QStringList opened;
    bool answer = true; // false: the desktop has nothing that opens the link
};

FakeReply delayed(std::chrono::milliseconds delay)
{
    FakeReply reply = FakeReply::json(200, Json{{"success", true}, {"data", Json::object()}});
    reply.delay = delay;
    return reply;
}

FakeReply silent()
{
    FakeReply reply;
    reply.neverAnswer = true;
    return reply;
}

FakeReply updateNotice(bool forced, const Json &links, const std::string &title = "New version")
{
    Json notice{{"platform", "macos"}, {"marketPlaceName", "mac"}, {"minimumVersion", "0"},
                {"maximumVersion", "999"}, {"forceUpdate", forced}, {"message", "Please update"}};
    if (!title.empty())
        notice["title"] = title;
    for (const auto &[key, value] : links.items())
        notice[key] = value;
    return FakeReply::json(200, Json{{"success", true}, {"data", {{"updates", Json::array({notice})}, {"count", 1}}}});
}

// Takes connections and closes each one as soon as its request has arrived, without an answer.
class HangingUpServer : public QTcpServer
{
public:
    HangingUpServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->abort();
                socket->deleteLater();
            });
        });
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(serverPort()); }
};

class SplashTest : public NetworkTest
{
protected:
    // The screen's own limits are under test, not the client's short ones.
    void SetUp() override
    {
        NetworkTest::SetUp();
        m_client.transport().setDefaultOptions(RequestOptions{30s, 30s, 30s});
    }

    // Opens a splash screen over a first page, so that a replaced splash shows where it went.
    SplashPage *openSplash(const QString &language = QStringLiteral("en"), SplashTiming timing = kQuick)
    {
        m_host = std::make_unique<PageHost>(language);
        m_host->open(new QWidget, QStringLiteral("/start"));
        SplashServices services;
        services.userRepository = std::make_shared<UserRepository>(m_client);
        m_splashUsers = services.userRepository;
        services.updates = std::make_shared<AppUpdateService>(m_client);
        auto *splash = new SplashPage(m_host->texts(), timing, services);
        m_host->navigator()->push(splash, QStringLiteral("/splash"));
        return splash;
    }

    // The route that replaced the splash screen; empty when none did within the time.
    QString destination(int withinMs = kPatienceMs)
    {
        (void)QTest::qWaitFor([&] { return m_host->currentRoute() != QStringLiteral("/splash"); }, withinMs);
        const QString route = m_host->currentRoute();
        return route == QStringLiteral("/splash") ? QString() : route;
    }

    void TearDown() override
    {
        // Calls that a time limit left running end with the service, before the client goes.
        m_host.reset();
        m_service.stop();
        QTest::qWait(200);
        NetworkTest::TearDown();
    }

    AppUpdateModal *modal() const { return m_host->frame()->findChild<AppUpdateModal *>(); }

    std::unique_ptr<PageHost> m_host;
    std::weak_ptr<UserRepository> m_splashUsers; // the last opened splash screen's
};

TEST_F(SplashTest, TheStoredSignInDecidesWhereTheUserGoes)
{
    struct Case
    {
        const char *name;
        std::optional<QString> access; // stored access token, as issued when "valid"
        std::optional<FakeReply> profile;
        QString route;
        bool tokensKept;
        // Where the service is reached once it has answered the profile with 401: the refresh
        // then fails for a network reason.
        std::string refreshAddress = {};
    };
    const QString valid = QStringLiteral("valid");
    HangingUpServer hangingUp;
    const FakeReply unauthorised = FakeReply::json(401, Json{{"success", false}, {"message", "expired"}});
    const std::vector<Case> cases{
        {"no token", std::nullopt, std::nullopt, QStringLiteral("/welcome"), true},
        {"empty token", QString(), std::nullopt, QStringLiteral("/welcome"), true},
        {"valid session", valid, std::nullopt, QStringLiteral("/ai-portrait"), true},
        {"401 and the refresh refused", QStringLiteral("expired"), std::nullopt, QStringLiteral("/login"), false},
        {"Unauthorized in another case", valid,
         FakeReply::json(403, Json{{"success", false}, {"message", "UnAuthORIZED device"}}), QStringLiteral("/login"), false},
        {"401 in the message", valid, FakeReply::json(200, Json{{"success", false}, {"message", "code 401: session"}}),
         QStringLiteral("/login"), false},
        {"server error", valid, FakeReply::json(500, Json{{"success", false}, {"message", "down"}}),
         QStringLiteral("/welcome"), true},
        {"no answer within the limit", valid, silent(), QStringLiteral("/welcome"), true},
        {"401 and the refresh refused a connection", QStringLiteral("expired"), unauthorised,
         QStringLiteral("/welcome"), true, FakeCaptionService::closedPortUrl()},
        {"401 and the refresh hung up on", QStringLiteral("expired"), unauthorised, QStringLiteral("/welcome"), true,
         hangingUp.address()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_service.clearScripts();
        qputenv("QUILLET_API_BASE_URL", QByteArray::fromStdString(m_service.baseUrl())); // it may have moved
        awaitTask(m_tokens.clearTokens());
        if (c.access) {
            const auto issued = m_service.issueTokens();
            const QString access = *c.access == valid ? QString::fromStdString(issued.accessToken) : *c.access;
            storeTokens(access, QStringLiteral("refused-refresh-token"));
        }
        if (c.profile && !c.refreshAddress.empty()) {
            m_service.setHandler("GET", kProfilePath, [profile = *c.profile, to = c.refreshAddress](const RecordedRequest &) {
                qputenv("QUILLET_API_BASE_URL", QByteArray::fromStdString(to));
                return profile;
            });
        } else if (c.profile) {
            m_service.setReply("GET", kProfilePath, *c.profile);
        }

        SplashTiming timing = kQuick;
        if (c.profile && c.profile->neverAnswer)
            timing.profileCheckLimit = 300ms;
        openSplash(QStringLiteral("en"), timing);
        EXPECT_EQ(destination().toStdString(), c.route.toStdString());
        const bool stored = awaitTask(m_tokens.getRefreshToken()).has_value();
        EXPECT_EQ(stored, c.access.has_value() && c.tokensKept);
        EXPECT_EQ(m_host->navigator()->routeNames(), QStringList({"/start", c.route})); // replaced, not pushed
        if (c.profile && c.profile->neverAnswer) {
            m_service.clearScripts();
            m_service.stop(); // ends the call the limit left running
            QTest::qWait(100);
            ASSERT_TRUE(m_service.start());
        }
    }
}

TEST_F(SplashTest, AnUnreadableTokenStoreLeadsToWelcome)
{
    platform::PluginRegistry::instance().add<platform::Preferences>(std::make_shared<BrokenPreferences>());
    openSplash();
    EXPECT_EQ(destination(), QStringLiteral("/welcome"));
    EXPECT_EQ(m_service.count("GET", kProfilePath), 0);
}

TEST_F(SplashTest, AnUpdateCheckThatFailsOrHangsCountsAsNoUpdate)
{
    // The hanging answer comes long after the check's limit (the service lets it go when it stops).
    SplashTiming timing = kQuick;
    timing.updateCheckLimit = 300ms;
    for (const FakeReply &reply : {FakeReply::json(500, Json::object()), delayed(60s)}) {
        m_service.clearScripts();
        m_service.setReply("GET", kUpdatesPath, reply);
        openSplash(QStringLiteral("en"), timing);
        EXPECT_EQ(destination(), QStringLiteral("/welcome"));
        EXPECT_EQ(modal(), nullptr);
    }
}

TEST_F(SplashTest, AForcedUpdateWithoutALinkStopsStartUpForGood)
{
    m_service.setReply("GET", kUpdatesPath, updateNotice(true, Json{{"iosUpdateUrl", ""}}));
    openSplash(QStringLiteral("fa"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return modal() != nullptr; }, kPatienceMs));
    AppUpdateModal *dialog = modal();
    QTest::qWait(20);
    // Icon, title and message only.
    EXPECT_TRUE(dialog->findChild<QWidget *>(QStringLiteral("updateIcon"))->isVisible());
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("updateTitle"))->text(), QStringLiteral("New version"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("updateMessage"))->text(), QStringLiteral("Please update"));
    EXPECT_TRUE(dialog->findChildren<QPushButton *>().isEmpty());
    EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);

    // Nothing closes it: Escape, a click beside the column, a close request. (A short window
    // shows that nothing happens: a closing would be under way at once.)
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    static_cast<QWidget *>(dialog)->close();
    QTest::qWait(600);
    ASSERT_EQ(modal(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isClosed());
    EXPECT_EQ(m_host->currentRoute(), QStringLiteral("/splash"));
    EXPECT_EQ(m_service.count("GET", kProfilePath), 0);
}

TEST_F(SplashTest, AnOptionalUpdateContinuesAfterLaterOrAClickOutside)
{
    enum class Way { Later, ClickOutside, Escape };
    for (const Way way : {Way::Later, Way::ClickOutside, Way::Escape}) {
        m_service.setReply("GET", kUpdatesPath, updateNotice(false, Json{{"androidUpdateUrl", "https://example.org/get"}}, ""));
        openSplash();
        ASSERT_TRUE(QTest::qWaitFor([&] { return modal() != nullptr; }, kPatienceMs));
        AppUpdateModal *dialog = modal();
        QTest::qWait(20);
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("updateTitle")), nullptr); // no title given
        ASSERT_NE(dialog->updateButton(), nullptr);
        ASSERT_NE(dialog->laterButton(), nullptr);
        EXPECT_EQ(dialog->updateButton()->text(), QStringLiteral("Update Now"));
        EXPECT_EQ(dialog->laterButton()->text(), QStringLiteral("Later"));
        QTest::qWait(400); // a short window: start-up must not go on without an answer
        EXPECT_EQ(m_host->currentRoute(), QStringLiteral("/splash")); // waits for the dialog

        if (way == Way::Later)
            QTest::mouseClick(dialog->laterButton(), Qt::LeftButton);
        else if (way == Way::ClickOutside)
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_EQ(destination(), QStringLiteral("/welcome"));
    }
}

TEST_F(SplashTest, TheUpdateButtonOpensOnlyWebLinksAndTheDialogStays)
{
    auto opener = std::make_shared<RecordingUrlOpener>();
    platform::PluginRegistry::instance().add<platform::UrlOpener>(opener);
    struct Case
    {
        Json links;
        QString opened;    // what the desktop was asked to open
        QString logLine;   // and the line logged when it could not
        bool desktopOpens = true;
    };
    const std::vector<Case> cases{
        {Json{{"iosUpdateUrl", "https://example.org/mac"}, {"androidUpdateUrl", "https://example.org/other"}},
         QStringLiteral("https://example.org/mac"), {}},
        {Json{{"androidUpdateUrl", "http://example.org/other"}}, QStringLiteral("http://example.org/other"), {}},
        {Json{{"iosUpdateUrl", "foo:bar"}}, {}, QStringLiteral("Cannot launch URL: foo:bar")},
        {Json{{"iosUpdateUrl", "file:///etc/passwd"}}, {}, QStringLiteral("Cannot launch URL: file:///etc/passwd")},
        {Json{{"iosUpdateUrl", "https://example.org/mac"}}, QStringLiteral("https://example.org/mac"),
         QStringLiteral("Cannot launch URL: https://example.org/mac"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.links.dump());
        opener->opened.clear();
        opener->answer = c.desktopOpens;
        const qsizetype logged = output().size();
        m_host = std::make_unique<PageHost>(QStringLiteral("en"));
        m_host->open(new QWidget);
        AppUpdate update = AppUpdate::fromJson(Json::parse(updateNotice(false, c.links).body)["data"]["updates"][0]);
        QPointer<AppUpdateModal> dialog = AppUpdateModal::open(m_host->frame(), update, m_host->texts());
        ASSERT_NE(dialog->updateButton(), nullptr);
        QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
        // Each case opens a link, logs a line, or both.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return (c.opened.isEmpty() || !opener->opened.isEmpty())
                   && (c.logLine.isEmpty() || output().mid(logged).contains(c.logLine + QLatin1Char('\n')));
        }, kPatienceMs));
        EXPECT_EQ(opener->opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
        if (!c.logLine.isEmpty()) {
            EXPECT_TRUE(output().mid(logged).contains(c.logLine + QLatin1Char('\n')))
                << output().mid(logged).toStdString();
        }
        ASSERT_FALSE(dialog.isNull());
        EXPECT_FALSE(dialog->isClosed());
    }
    platform::PluginRegistry::instance().remove(QString::fromLatin1(platform::UrlOpener::kPluginName));

    // Without a link there is no button; asked anyway, it only logs.
    AppUpdate none;
    none.iosUpdateUrl = QString();
    none.androidUpdateUrl = QStringLiteral("https://example.org/ignored"); // the first link is present, though empty
    QPointer<AppUpdateModal> dialog = AppUpdateModal::open(m_host->frame(), none, m_host->texts());
    EXPECT_EQ(dialog->updateButton(), nullptr);
    awaitTask(dialog->launchUpdate());
    EXPECT_TRUE(output().endsWith(QStringLiteral("No update URL available for current platform\n")));
}

TEST_F(SplashTest, ASplashClosedDuringAnyWaitNeitherNavigatesNorCrashes)
{
    const QString valid = QString::fromStdString(m_service.issueTokens().accessToken);
    storeTokens(valid, QStringLiteral("refresh"));
    enum class During { FirstWait, UpdateCheck, UpdateDialog, ProfileCheck };
    struct Case
    {
        const char *name;
        During during;
        bool releasesAtOnce; // what the check holds is let go with the screen
    };
    const std::vector<Case> cases{
        {"first wait", During::FirstWait, true},
        {"update check", During::UpdateCheck, false},
        {"update dialog", During::UpdateDialog, false},
        {"profile check", During::ProfileCheck, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_service.clearScripts();
        // The screen is closed while it surely waits where the case says, however slow the
        // machine: the first wait is long, and a check's answer is held back until after the close.
        SplashTiming timing = kQuick;
        if (c.during == During::FirstWait)
            timing.startDelay = 60s;
        HeldAnswer heldUpdates(FakeReply::json(200, Json{{"success", true}, {"data", Json::object()}}));
        HeldAnswer heldProfile(FakeReply::json(200, Json{{"success", true}, {"data", Json::object()}}));
        std::optional<std::string> heldPath;
        if (c.during == During::UpdateCheck) {
            m_service.setHandler("GET", kUpdatesPath, heldUpdates.handler());
            heldPath = kUpdatesPath;
        } else if (c.during == During::UpdateDialog) {
            m_service.setReply("GET", kUpdatesPath, updateNotice(false, Json::object()));
        } else if (c.during == During::ProfileCheck) {
            m_service.setHandler("GET", kProfilePath, heldProfile.handler());
            heldPath = kProfilePath;
        }
        const int seenBefore = heldPath ? m_service.count("GET", *heldPath) : 0;
        const qsizetype logMark = output().size();
        QPointer<SplashPage> splash = openSplash(QStringLiteral("en"), timing);
        if (c.during == During::FirstWait)
            QTest::qWait(50);
        else if (c.during == During::UpdateDialog)
            ASSERT_TRUE(QTest::qWaitFor([&] { return modal() != nullptr; }, kPatienceMs));
        else
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_service.count("GET", *heldPath) == seenBefore + 1; }, kPatienceMs));
        m_host->navigator()->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(splash.isNull());
        if (c.releasesAtOnce)
            EXPECT_TRUE(m_splashUsers.expired()) << "the start-up check still waits";
        if (AppUpdateModal *dialog = modal())
            QTest::mouseClick(dialog->laterButton(), Qt::LeftButton);
        // The held answer comes after the close and is handed on.
        heldUpdates.release();
        heldProfile.release();
        if (heldPath) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return answerLogged(logMark, "GET", *heldPath); }, kPatienceMs));
        }
        // A short window shows that nothing navigates: a navigation would follow at once.
        QTest::qWait(300);
        EXPECT_EQ(m_host->navigator()->routeNames(), QStringList{"/start"});
    }
}

TEST_F(SplashTest, NameBarsAndWaitingTextArePlacedByTheScreenHeight)
{
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        SCOPED_TRACE(language.toStdString());
        SplashPage *splash = openSplash(language, {10s, 10s, 10s});
        QTest::qWait(20);
        const int h = splash->height();
        EXPECT_EQ(h, 800);
        const QWidget *title = splash->findChild<QWidget *>(QStringLiteral("splashTitle"));
        const QWidget *captions = splash->findChild<QWidget *>(QStringLiteral("splashCaptions"));
        const QLabel *waiting = splash->findChild<QLabel *>(QStringLiteral("splashWaitingText"));
        EXPECT_EQ(title->y(), 160);
        EXPECT_EQ(captions->geometry().bottom() + 1, 600);
        EXPECT_EQ(waiting->geometry().bottom() + 1, h - 48);
        EXPECT_EQ(waiting->text(), m_host->texts().splashWaitingText());
        for (const QWidget *item : {title, captions, static_cast<const QWidget *>(waiting)})
            EXPECT_NEAR(item->geometry().center().x(), splash->width() / 2, 1);

        // Three bars at the start edge, in order.
        const auto bars = captions->findChildren<CaptionSkeleton *>();
        ASSERT_EQ(bars.size(), 3);
        const std::vector<int> widths{200, 160, 250};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(bars[i]->width(), widths[i]);
            EXPECT_EQ(bars[i]->height(), 18);
            if (i > 0) {
                EXPECT_EQ(bars[i]->y(), bars[i - 1]->geometry().bottom() + 1 + 8);
            }
            if (language == QLatin1String("fa")) {
                EXPECT_EQ(bars[i]->geometry().right(), bars[2]->geometry().right());
            } else {
                EXPECT_EQ(bars[i]->x(), bars[2]->x());
            }
        }
        EXPECT_EQ(splash->animation().duration(), 1500);
        EXPECT_EQ(splash->animation().loopCount(), -1);
    }
    // The pulse: 0.22 at the middle of its cycle, 0.02 at its ends.
    EXPECT_NEAR(CaptionSkeleton::opacityAt(0.1, 0.4), 0.22, 1e-9);
    EXPECT_NEAR(CaptionSkeleton::opacityAt(0.6, 0.4), 0.02, 1e-9);
    EXPECT_NEAR(CaptionSkeleton::opacityAt(0.95, 0.8), 0.1 + 0.4 * (0.3 - 0.25), 1e-9);
}

} // namespace
} // namespace quillet::test
