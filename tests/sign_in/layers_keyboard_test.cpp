// The dialogs of the sign-in and settings screens keep the keyboard while they are open and give
// the focus back when they close.
#include "sign_in/sign_in_fixture.h"

#include "presentation/features/main_navigation/desktop_sidebar.h"
#include "presentation/features/profile/profile_page.h"
#include "presentation/shared/in_window_dialog.h"
#include "support/layer_keyboard.h"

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
};

} // namespace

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
