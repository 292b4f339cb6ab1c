// The keyboard on the sign-in and settings screens: Tab stops only on controls, each wearing a
// ring that keeps clear of what it surrounds; the dialogs keep the keyboard while they are open
// and give the focus back when they close.
#include "sign_in/sign_in_fixture.h"

#include "presentation/features/main_navigation/desktop_sidebar.h"
#include "presentation/features/profile/profile_page.h"
#include "presentation/shared/entrance_animation.h"
#include "presentation/shared/in_window_dialog.h"
#include "presentation/theme/keyboard_focus.h"
#include "support/ink.h"
#include "support/layer_keyboard.h"

#include <QPainter>

using namespace quillet;
using namespace quillet::test;

namespace {

class LayersKeyboardTest : public SignInTest
{
protected:
    // The settings page of the main navigation.
    QWidget *openSettings(const QString &language)
    {
        open(language, routes::kAiPortrait);
        auto *navigation = qobject_cast<MainNavigation *>(navigator->currentPage());
        emit navigation->sidebar()->tabSelected(1);
        auto *page = qobject_cast<ProfilePage *>(navigation->page(1));
        EXPECT_TRUE(waitFor([&] { return !page->isLoading(); }));
        return page;
    }

    // Presses Tab through the window until it reaches the control named name (at most 20 times).
    QWidget *tabTo(QWidget *page, const QString &name)
    {
        for (int press = 0; press < 20; ++press) {
            if (m_frame->focusWidget() && m_frame->focusWidget()->objectName() == name)
                return m_frame->focusWidget();
            pressInWindow(m_frame.get(), Qt::Key_Tab);
        }
        ADD_FAILURE() << "Tab never reaches " << name.toStdString() << " on " << page->objectName().toStdString();
        return nullptr;
    }
};

// The pixels that the ring covers on a control of size.
QImage ringPixels(const QSize &size)
{
    QImage ring(size, QImage::Format_ARGB32_Premultiplied);
    ring.fill(Qt::transparent);
    QPainter painter(&ring);
    FocusRing::paint(painter, QRectF(QPointF(0, 0), size));
    return ring;
}

} // namespace

// Tab, from where the screen puts the focus as it opens, stops on every control of the screen
// and on nothing else: no ring round the whole page, nor round a text.
TEST_F(LayersKeyboardTest, TabStopsOnEveryControlOfEachScreenAndOnNothingElse)
{
    struct Screen
    {
        const char *name;
        std::function<QWidget *(const QString &language)> open;
    };
    const auto route = [this](const QString &name, const QVariant &argument = {}) {
        return [this, name, argument](const QString &language) { return open(language, name, argument); };
    };
    const Screen screens[] = {
        {"phone sign-in", route(routes::kLogin)},
        {"e-mail sign-in", route(routes::kAppStoreLogin)},
        {"code entry", route(routes::kOtp, QStringLiteral("09123456789"))},
        {"settings", [this](const QString &language) { return openSettings(language); }},
    };
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        for (const Screen &screen : screens) {
            SCOPED_TRACE(std::string(screen.name) + " " + language.toStdString());
            QWidget *page = screen.open(language);
            ASSERT_NE(page, nullptr);
            QTest::qWait(20); // the focus the screen gives itself as it opens
            expectTabStopsOnlyOnControls(m_frame.get());
            m_frame.reset();
        }
    }
}

// The ring that Tab brings to a text-like button surrounds its icon and letters without touching them.
TEST_F(LayersKeyboardTest, TheRingKeepsClearOfTheIconAndLettersItSurrounds)
{
    struct Control
    {
        const char *name;
        std::function<QWidget *(const QString &language)> openPage;
    };
    const Control controls[] = {
        {"helpButton", [this](const QString &language) { return openSettings(language); }},
        {"termsLine", [this](const QString &language) { return open(language, routes::kLogin); }},
        {"modeToggleLink", [this](const QString &language) { return open(language, routes::kAppStoreLogin); }},
        {"supportLink", [this](const QString &language) { return open(language, routes::kAppStoreLogin); }},
    };
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        for (const Control &c : controls) {
            SCOPED_TRACE(std::string(c.name) + " " + language.toStdString());
            QWidget *page = c.openPage(language);
            auto *control = page->findChild<QWidget *>(QString::fromLatin1(c.name));
            ASSERT_NE(control, nullptr);
            // Measured once the screen's entrance is over and its content drawn in place.
            ASSERT_TRUE(waitFor([&] { return !page->findChild<EntranceAnimation *>(); }, 5000));
            const QRect ink = inkBounds(control, m_frame.get());
            ASSERT_FALSE(ink.isEmpty()) << "nothing drawn on the control";
            ASSERT_EQ(tabTo(page, QString::fromLatin1(c.name)), control);
            QCoreApplication::sendPostedEvents(); // the ring follows the focus once the event is done
            ASSERT_TRUE(KeyboardFocus::isRingShownOn(control));
            auto *ring = control->findChild<FocusRing *>();
            ASSERT_TRUE(ring && ring->isVisible());
            ASSERT_EQ(ring->geometry(), control->rect());

            const QImage covered = ringPixels(control->size());
            const QRect clear = ink.adjusted(-1, -1, 1, 1); // a pixel of the background between them at least
            int over = 0;
            for (int y = 0; y < covered.height(); ++y) {
                for (int x = 0; x < covered.width(); ++x)
                    over += qAlpha(covered.pixel(x, y)) > 0 && clear.contains(x, y);
            }
            EXPECT_EQ(over, 0) << "the ring covers " << over << " pixels of the ink at " << ink.x() << "," << ink.y()
                               << " " << ink.width() << "x" << ink.height() << " on a control of "
                               << control->width() << "x" << control->height();
            m_frame.reset();
        }
    }
}

TEST_F(LayersKeyboardTest, EveryDialogHoldsTheKeyboardAndGivesTheFocusBack)
{
    struct Layer
    {
        const char *name;
        std::function<QWidget *(const QString &language)> openPage;
        const char *pageFocus; // the control that has the focus when the dialog opens
        const char *opener;
        std::function<QWidget *()> shown;
    };
    const auto dialogNamed = [this](const char *name) {
        return [this, name]() -> QWidget * { return m_frame->findChild<InWindowDialog *>(QString::fromLatin1(name)); };
    };
    const auto infoSheet = [this]() -> QWidget * { return m_frame->findChild<InfoSheetDialog *>(); };
    const auto route = [this](const QString &name) {
        return [this, name](const QString &language) { return open(language, name); };
    };
    const auto settings = [this](const QString &language) { return openSettings(language); };
    const Layer layers[] = {
        {"terms dialog", route(routes::kLogin), "mobileField", "termsLine", infoSheet},
        {"information sheet", route(routes::kAppStoreLogin), "emailField", "supportLink", infoSheet},
        {"logout dialog", settings, "menuLogout", "menuLogout", dialogNamed("logoutDialog")},
        {"help dialog", settings, "helpButton", "helpButton", dialogNamed("telegramHelpDialog")},
    };
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        for (const Layer &layer : layers) {
            SCOPED_TRACE(std::string(layer.name) + " " + language.toStdString());
            QWidget *page = layer.openPage(language);
            auto *pageFocus = page->findChild<QWidget *>(QString::fromLatin1(layer.pageFocus));
            ASSERT_NE(pageFocus, nullptr);
            pageFocus->setFocus();
            page->findChild<QAbstractButton *>(QString::fromLatin1(layer.opener))->click();
            QPointer<QWidget> opened = layer.shown();
            ASSERT_TRUE(opened);
            expectLayerHoldsKeyboard(opened, page, pageFocus);

            pressInWindow(m_frame.get(), Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(opened);
            EXPECT_EQ(m_frame->focusWidget(), pageFocus);
            m_frame.reset();
        }
    }
}
