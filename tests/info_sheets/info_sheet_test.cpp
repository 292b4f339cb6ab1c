/*
 * Tests of the info bottom sheet, opened either directly with InfoSheetDialog::open or through the
 * coroutine showInfoBottomSheet. Each test opens it over a Frame that carries a language, the
 * matching layout direction and the dark theme. The checks cover when the action button exists,
 * the inset below the sections, that the action runs only after the dialog has closed, placement
 * in Persian, the empty sheet, clearance from the scroll bar, the button's font outside the theme,
 * and that no glyph is clipped. Widgets are found by object names such as infoSectionTitle,
 * infoSectionBody and infoSheetTitle.
 */
#include "l10n/app_localizations.h"
#include "presentation/features/info_sheets/info_bottom_sheet.h"
#include "presentation/features/info_sheets/info_sheets.h"
#include "presentation/shared/language_direction.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"
#include "support/patience.h"
#include "support/text_ends.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::kPatienceMs;

namespace {

// An application frame in one language.
struct Frame
{
    // The language is set first, then the direction derived from it, then the theme. The widget is
    // sized and shown so the dialogs opened over it get real geometry.
    explicit Frame(const QString &language)
    {
        AppLocalizations::setFrameLanguage(&widget, language);
        widget.setLayoutDirection(LanguageDirection::of(language));
        AppTheme::applyDark(&widget);
        widget.resize(1280, 800);
        widget.show();
    }
    QWidget widget;
};

// Two sections are shared by most tests. The "neither" to "both" table relies on there being
// exactly two, since it counts two section titles.
const QList<InfoBottomSheetSection> kSections{{QStringLiteral("One"), QStringLiteral("First body")},
                                              {QStringLiteral("Two"), QStringLiteral("Second body")}};

} // namespace

// A button appears only when both a label and an action are given. The inset depends on the label
// alone. For example, "label only" has no button but still an inset of 12; without a label the
// inset is 20.
TEST(InfoBottomSheet, ActionButtonNeedsBothLabelAndActionWhileTheInsetFollowsTheLabel)
{
    Frame frame(QStringLiteral("en"));
    struct Case
    {
        const char *name;
        QString label;
        bool withAction;
        bool button;
        int inset;
    };
    for (const Case &c : std::vector<Case>{{"neither", {}, false, false, 20},
                                           {"label only", QStringLiteral("Go"), false, false, 12},
                                           {"action only", {}, true, false, 20},
                                           {"both", QStringLiteral("Go"), true, true, 12}}) {
        // An empty std::function stands for "no action", as opposed to an action that does
        // nothing.
        auto *dialog = InfoSheetDialog::open(&frame.widget, kSections, QStringLiteral("Title"), c.label,
                                             c.withAction ? std::function<void()>([] {}) : std::function<void()>());
        EXPECT_EQ(dialog->actionButton() != nullptr, c.button) << c.name;
        EXPECT_EQ(dialog->sectionsBottomInset(), c.inset) << c.name;
        EXPECT_EQ(dialog->findChildren<QLabel *>(QStringLiteral("infoSectionTitle")).size(), 2);
        dialog->close();
    }
}

// Calling show() runs the coroutine until it suspends in showInfoBottomSheet, so the dialog
// already exists as a child of the frame. shownDuringAction starts as true, so the EXPECT_FALSE
// below also fails if the action never runs. The QPointer reads null if the dialog was already
// deleted.
TEST(InfoBottomSheet, ActionRunsAfterTheDialogClosedAndItsButtonStaysAtTheRightInPersian)
{
    Frame frame(QStringLiteral("fa"));
    bool shownDuringAction = true;
    QPointer<InfoSheetDialog> dialog;
    bool ended = false;
    auto show = [&]() -> QCoro::Task<> {
        co_await showInfoBottomSheet(&frame.widget, kSections, QStringLiteral("عنوان"), QStringLiteral("ارسال"),
                                     [&] { shownDuringAction = dialog && dialog->isVisible(); });
        ended = true;
    };
    show();
    dialog = frame.widget.findChild<InfoSheetDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
    // The 20 ms wait lets the layout settle before any geometry is read.
    QTest::qWait(20);
    const QRect panel = dialog->panel()->geometry();
    const QRect button(dialog->actionButton()->mapTo(dialog, QPoint(0, 0)), dialog->actionButton()->size());
    EXPECT_GT(button.center().x(), panel.center().x()); // at the right edge
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    EXPECT_FALSE(shownDuringAction);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, kPatienceMs));
}

// Even with an empty section list, the header title is shown. Clicking the close button must
// delete the dialog, which the QPointer sees as null, without running the action.
TEST(InfoBottomSheet, NoSectionsShowOnlyTheHeaderAndCloseDoesNothingElse)
{
    Frame frame(QStringLiteral("en"));
    bool ran = false;
    auto *dialog = InfoSheetDialog::open(&frame.widget, {}, QStringLiteral("Empty"), QStringLiteral("Go"), [&] { ran = true; });
    EXPECT_TRUE(dialog->findChildren<QLabel *>(QStringLiteral("infoSectionTitle")).isEmpty());
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("infoSheetTitle"))->text(), QStringLiteral("Empty"));
    QPointer<InfoSheetDialog> guard(dialog);
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, kPatienceMs));
    EXPECT_FALSE(ran);
}

// Four hundred words in a 900x500 frame force the vertical scroll bar to show. The larger of the
// two gaps covers the bar being on either side of the text. For example, a bar starting at x 850
// with text ending at 840 gives 850 − 840 = 10, which passes.
TEST(InfoBottomSheet, LongBodiesKeepClearOfTheScrollBarInBothDirections)
{
    QStringList words;
    for (int i = 0; i < 400; ++i)
        words << QStringLiteral("word");
    const QList<InfoBottomSheetSection> longSections{{QStringLiteral("One"), words.join(QLatin1Char(' '))}};
    for (const char *language : {"fa", "en"}) {
        Frame frame(QString::fromLatin1(language));
        frame.widget.resize(900, 500);
        auto *dialog = InfoSheetDialog::open(&frame.widget, longSections, QStringLiteral("Title"), QStringLiteral("Go"),
                                             [] {});
        QTest::qWait(20);
        auto *scroll = dialog->findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        QScrollBar *bar = scroll->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible()) << language;
        const QRect barArea(bar->mapTo(dialog, QPoint(0, 0)), bar->size());
        auto *body = dialog->findChild<QLabel *>(QStringLiteral("infoSectionBody"));
        const QRect text(body->mapTo(dialog, QPoint(0, 0)), body->size());
        EXPECT_GE(std::max(barArea.left() - text.right(), text.left() - barArea.right()), 6)
            << language << ": the body runs into the scroll bar";
        dialog->close();
    }
}

// The window has no theme and a serif system font. The button must still use the family of
// AppFonts::uiFont(14), not the font it would inherit.
TEST(InfoBottomSheet, TheActionButtonUsesTheUiFaceOutsideTheThemedFrame)
{
    QWidget window; // as the program's own window: no theme, the system's font
    window.setFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    window.resize(900, 600);
    window.show();
    auto *dialog = InfoSheetDialog::open(&window, kSections, QStringLiteral("Title"), QStringLiteral("Go"), [] {});
    EXPECT_EQ(dialog->actionButton()->font().family(), AppFonts::uiFont(14).family());
    dialog->close();
}

// Every label in both terms sheets, in both languages, is grabbed as an image, and the union of
// its ink lines is taken.
TEST(InfoBottomSheet, NoLetterOfTheTermsIsCutOffAtTheEdgeOfItsLabel)
{
    // A Persian final letter ending a line reaches past its advance, beyond the line's width.
    for (const char *language : {"fa", "en"}) {
        Frame frame(QString::fromLatin1(language));
        const AppLocalizations &texts = *AppLocalizations::of(&frame.widget);
        const InfoSheet terms = InfoSheets::termsOfUse(texts);
        const QList<QPair<QString, QList<InfoBottomSheetSection>>> sheets{
            {texts.loginTermsTitle(), InfoSheets::sections(texts.loginTermsSections())}, {terms.title, terms.sections}};
        for (const auto &[title, sections] : sheets) {
            auto *dialog = InfoSheetDialog::open(&frame.widget, sections, title);
            QTest::qWait(20);
            for (QLabel *label : dialog->findChildren<QLabel *>()) {
                const QImage picture = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
                // Ink in the outermost column was drawn up to the label's edge and cut there.
                QRect ink;
                for (const QRect &line : test::inkLines(picture, picture.rect()))
                    ink |= line;
                // Ink in column 0 or in the last column counts as cut. In a label 300 wide, ink
                // from 2 to 297 passes, but ink reaching 299 fails.
                EXPECT_TRUE(ink.isEmpty() || (ink.left() > 0 && ink.right() < picture.width() - 1))
                    << language << ": " << label->text().left(40).toStdString() << " ink " << ink.left() << ".."
                    << ink.right() << " in a label " << picture.width() << " wide";
            }
            dialog->close();
        }
    }
}
