/*
 * Tests of the main navigation page. openNavigation builds it inside a test::PageHost for one
 * language, from page factories in MainNavigationPages, and opens it at "/ai-portrait". The
 * projects page factory makes a RecordingProjectsPage, which appends each refresh call to a list
 * the test owns, so the order of refreshes can be checked. The tests then drive the DesktopSidebar
 * by mouse or keyboard and check the selected index, which pages are visible, the settings footer,
 * pixel geometry in both directions, and ink sampled from grabbed images.
 */
#include "support/ink.h"
#include "support/page_host.h"

#include "presentation/features/main_navigation/desktop_sidebar.h"
#include "presentation/features/main_navigation/main_navigation.h"
#include "presentation/features/main_navigation/projects_page_interface.h"
#include "presentation/features/main_navigation/sidebar_item.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// A projects page that notes the refreshes it is asked for, in order.
class RecordingProjectsPage : public QWidget, public ProjectsPageInterface
{
public:
    // The list belongs to the test. The page only appends to it, "projects" or "profile", in the
    // order the calls arrive.
    explicit RecordingProjectsPage(QStringList *calls) : m_calls(calls) {}
    void refreshProjects() override { *m_calls << QStringLiteral("projects"); }
    void refreshProfile() override { *m_calls << QStringLiteral("profile"); }

private:
    QStringList *m_calls;
};

struct Opened
{
    std::unique_ptr<test::PageHost> host;
    MainNavigation *navigation = nullptr;
};

// The factories are stored and called by MainNavigation. The projects factory captures the test's
// list so every projects page it makes records into it.
Opened openNavigation(const QString &language, QStringList *calls)
{
    Opened opened{std::make_unique<test::PageHost>(language)};
    MainNavigationPages pages;
    pages.makeProjectsPage = [calls]() -> QWidget * { return new RecordingProjectsPage(calls); };
    pages.makeSettingsPage = []() -> QWidget * { return new QLabel(QStringLiteral("settings")); };
    pages.makeSettingsFooter = []() -> std::unique_ptr<QWidget> {
        return std::make_unique<QLabel>(QStringLiteral("version 1.2.3"));
    };
    opened.navigation = new MainNavigation(opened.host->texts(), pages);
    opened.host->open(opened.navigation, QStringLiteral("/ai-portrait"));
    return opened;
}

void tap(int index, MainNavigation *navigation)
{
    QTest::mouseClick(navigation->sidebar()->item(index), Qt::LeftButton);
}

} // namespace

// Tapping the item already selected does nothing. Switching from projects to settings, or tapping
// settings again, refreshes nothing. Only a return to projects refreshes, with projects first and
// then profile.
TEST(MainNavigation, ReturningToProjectsRefreshesProjectsThenProfileAndNothingElseRefreshes)
{
    QStringList calls;
    Opened opened = openNavigation(QStringLiteral("en"), &calls);
    MainNavigation *navigation = opened.navigation;
    QPointer<QWidget> projects = navigation->page(0);
    QPointer<QWidget> settings = navigation->page(1);
    EXPECT_EQ(navigation->currentIndex(), 0);
    EXPECT_TRUE(projects->isVisible());
    EXPECT_TRUE(navigation->sidebar()->item(0)->isSelected());

    tap(0, navigation); // already selected: nothing at all
    EXPECT_TRUE(calls.isEmpty());

    tap(1, navigation);
    EXPECT_EQ(navigation->currentIndex(), 1);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_FALSE(projects->isVisible());
    EXPECT_TRUE(navigation->sidebar()->item(1)->isSelected());
    EXPECT_FALSE(navigation->sidebar()->item(0)->isSelected());
    EXPECT_TRUE(calls.isEmpty()); // projects -> settings reloads nothing

    tap(1, navigation);
    EXPECT_TRUE(calls.isEmpty());

    tap(0, navigation);
    // Both pages keep the same addresses, so hiding a page must neither delete it nor rebuild it.
    EXPECT_EQ(calls, QStringList({"projects", "profile"}));
    // The same two pages all along: hidden pages are kept, not made again.
    EXPECT_EQ(navigation->page(0), projects.data());
    EXPECT_EQ(navigation->page(1), settings.data());
    EXPECT_TRUE(projects->isVisible());
}

// The footer factory's widget exists only while settings is selected. qWait(0) lets the layout
// place the footer before its geometry is read.
TEST(MainNavigation, TheVersionFooterShowsOnlyWhileSettingsIsSelected)
{
    QStringList calls;
    Opened opened = openNavigation(QStringLiteral("fa"), &calls);
    DesktopSidebar *sidebar = opened.navigation->sidebar();
    EXPECT_EQ(sidebar->footer(), nullptr);

    tap(1, opened.navigation);
    ASSERT_NE(sidebar->footer(), nullptr);
    QTest::qWait(0);
    EXPECT_TRUE(sidebar->footer()->isVisible());
    // At the bottom of the side bar, under both items.
    EXPECT_GT(sidebar->footer()->geometry().top(), sidebar->height() / 2);
    // The footer sits in the lower half of the bar, below the second item.
    EXPECT_GT(sidebar->footer()->geometry().top(), sidebar->item(1)->geometry().bottom());

    QPointer<QWidget> footer = sidebar->footer();
    tap(0, opened.navigation);
    EXPECT_EQ(sidebar->footer(), nullptr);
    // Posted deferred deletes are run here so the footer's deleteLater takes effect before the
    // QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(footer.isNull());
}

// In Persian the bar is on the right, and in English on the left. Either way it is 240 wide and as
// tall as the page, and it touches the pages' area with no gap.
TEST(MainNavigation, SideBarSitsAtTheStartEdgeWithItsHairlineTowardsThePages)
{
    struct Case
    {
        QString language;
        bool sidebarOnRight;
    };
    for (const Case &c : {Case{QStringLiteral("fa"), true}, Case{QStringLiteral("en"), false}}) {
        SCOPED_TRACE(c.language.toStdString());
        QStringList calls;
        Opened opened = openNavigation(c.language, &calls);
        QTest::qWait(0);
        MainNavigation *navigation = opened.navigation;
        DesktopSidebar *sidebar = navigation->sidebar();
        const QRect bar = sidebar->geometry();
        const QRect pages = navigation->page(0)->parentWidget()->geometry();
        EXPECT_EQ(bar.width(), 240);
        EXPECT_EQ(bar.height(), navigation->height());
        if (c.sidebarOnRight) {
            EXPECT_EQ(bar.right(), navigation->width() - 1);
            EXPECT_EQ(pages.right() + 1, bar.left());
        } else {
            EXPECT_EQ(bar.left(), 0);
            EXPECT_EQ(bar.right() + 1, pages.left());
        }

        // The hairline: one pixel along the inner edge, white at 8 % over the bar's colour.
        const QRect line = sidebar->hairline()->geometry();
        EXPECT_EQ(line.width(), 1);
        EXPECT_EQ(line.height(), sidebar->height());
        // The hairline sits in the bar's column next to the pages: x 0 when the bar is on the
        // right, and x 239 (width 240 minus 1) when it is on the left.
        EXPECT_EQ(line.x(), c.sidebarOnRight ? 0 : 239);
        const QImage picture = sidebar->grab().toImage();
        const QColor inner = picture.pixelColor(line.x(), sidebar->height() / 2);
        const QColor body = picture.pixelColor(120, sidebar->height() - 5);
        EXPECT_EQ(body, QColor(0x0A, 0x0A, 0x0D));
        // The expected red is 0x0A + (255 − 0x0A) × 0.08 = 10 + 19.6 ≈ 29.6, with a tolerance of
        // 2.
        EXPECT_NEAR(inner.red(), 0x0A + (255 - 0x0A) * 0.08, 2);

        // Items follow the language: the icon at the start edge of the row.
        SidebarItem *item = sidebar->item(0);
        EXPECT_EQ(item->label(), c.language == QLatin1String("fa") ? QStringLiteral("ویدیوها") : QStringLiteral("Home"));
        EXPECT_EQ(item->layoutDirection(), c.sidebarOnRight ? Qt::RightToLeft : Qt::LeftToRight);
        const QImage row = item->grab().toImage();
        auto inkAt = [&](int x) {
            int ink = 0;
            for (int y = 0; y < row.height(); ++y)
                ink = std::max(ink, row.pixelColor(x, y).lightness());
            return ink;
        };
        // The icon column sampled is 12 + 11 = 23 pixels in from the row's start edge. In
        // right-to-left rows that is row.width() − 23. Its brightest pixel in that column must
        // have a lightness above 150.
        const int startEdgeIcon = c.sidebarOnRight ? row.width() - 12 - 11 : 12 + 11;
        EXPECT_GT(inkAt(startEdgeIcon), 150) << "no icon at the row's start edge";

        // The product's Latin name sits at the start edge too, as the items do.
        auto *title = sidebar->findChild<QLabel *>(QStringLiteral("sidebarTitle"));
        const QRect name = test::inkBoundsIn(title, sidebar);
        ASSERT_FALSE(name.isEmpty());
        const int fromLeft = name.left();
        const int fromRight = sidebar->width() - 1 - name.right();
        // The title's ink must begin within 40 px of the bar's start edge: the right edge in
        // Persian and the left edge in English.
        EXPECT_LT(c.sidebarOnRight ? fromRight : fromLeft, 40) << name.left() << ".." << name.right();
    }
}

// The side bar by keyboard: Tab reaches its entries in order, Enter and Space choose one.
TEST(MainNavigation, TheSideBarEntriesAreReachedByTabAndChosenByTheKeyboard)
{
    // In each language, up to six Tab presses collect each newly focused widget in order, starting
    // from the focus the window had when it opened. The first two must be item 0 and then item 1.
    // Return on item 1 and Space on item 0 must each switch to that page.
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        SCOPED_TRACE(language.toStdString());
        QStringList calls;
        Opened opened = openNavigation(language, &calls);
        QWidget *window = opened.host->frame();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        DesktopSidebar *sidebar = opened.navigation->sidebar();
        QList<QWidget *> reached; // from the focus the window gave itself as it opened
        if (window->focusWidget())
            reached << window->focusWidget();
        for (int press = 0; press < 6; ++press) {
            QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Tab);
            if (!reached.contains(window->focusWidget()))
                reached << window->focusWidget();
        }
        ASSERT_GE(reached.size(), 2);
        EXPECT_EQ(reached.mid(0, 2), (QList<QWidget *>{sidebar->item(0), sidebar->item(1)}));

        sidebar->item(1)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(sidebar->item(1), Qt::Key_Return);
        EXPECT_EQ(opened.navigation->currentIndex(), 1);
        sidebar->item(0)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(sidebar->item(0), Qt::Key_Space);
        EXPECT_EQ(opened.navigation->currentIndex(), 0);
    }
}
