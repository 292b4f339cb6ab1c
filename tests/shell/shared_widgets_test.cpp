/*
 * Checks the shared widgets the screens are built from: a formatting text field, modal sheets and
 * in-window dialogs, close buttons, focus handling across stacked layers, notices at the window's
 * foot, an eliding label, the language direction and spinners. Sheets and dialogs are
 * WindowOverlay layers opened over a Window's widget; awaitResult starts a coroutine that stores
 * the layer's result when it ends, and arrived runs the event loop until that happens or the
 * patience runs out. Several checks read painted pixels through grab, so they apply the dark theme
 * first, as the application does.
 */
#include "presentation/shared/close_button.h"
#include "presentation/shared/elided_label.h"
#include "presentation/shared/focus_keeping_switch.h"
#include "presentation/shared/formatted_text_field.h"
#include "presentation/shared/in_window_dialog.h"
#include "presentation/shared/keyboard_hold.h"
#include "presentation/shared/language_direction.h"
#include "presentation/shared/modal_sheet.h"
#include "presentation/shared/progress_button.h"
#include "presentation/shared/snack_bar.h"
#include "presentation/shared/spinner_widget.h"
#include "presentation/shared/transient_message.h"
#include "presentation/theme/app_theme.h"
#include "support/ink.h"
#include "support/layer_keyboard.h"
#include "support/patience.h"
#include "support/text_ends.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::expectLayerHoldsKeyboard;
using namespace std::chrono_literals;
using quillet::test::kPatienceMs;

namespace {

// A shown 800 by 600 top-level widget for layers to open over.
struct Window
{
    QWidget widget;
    Window()
    {
        widget.resize(800, 600);
        widget.show();
    }
};

// slot stays empty until the layer ends, so has_value tells that a result arrived, an invalid
// QVariant included.
QCoro::Task<> storeResult(WindowOverlay *overlay, std::optional<QVariant> *slot)
{
    *slot = co_await overlay->result();
}

void awaitResult(WindowOverlay *overlay, std::optional<QVariant> &slot)
{
    // The returned task is not kept; the tests rely only on slot being written when the overlay's
    // result arrives, so slot must outlive the layer.
    storeResult(overlay, &slot);
}

bool arrived(const std::optional<QVariant> &slot)
{
    // Runs the event loop for up to kPatienceMs and returns false when no result came.
    return QTest::qWaitFor([&] { return slot.has_value(); }, kPatienceMs);
}

} // namespace

TEST(FormattedTextField, FormattersActOnTheUsersTypingButNotOnTextSetByTheProgram)
{
    FormattedTextField field;
    // Typing 1a2-3 45 loses the letters, the dash and the space to digitsOnly, and lengthLimit
    // refuses the fifth digit, 5.
    field.setFormatters({FormattedTextField::digitsOnly(), FormattedTextField::lengthLimit(4)});
    field.show();
    QStringList edits;
    QObject::connect(&field, &FormattedTextField::userEdited, [&](const QString &text) { edits << text; });

    QTest::keyClicks(&field, QStringLiteral("1a2-3 45"));
    EXPECT_EQ(field.text(), QStringLiteral("1234")); // letters dropped, the fifth digit refused
    EXPECT_EQ(field.cursorPosition(), 4);
    EXPECT_EQ(edits.last(), QStringLiteral("1234"));

    // setText bypasses the formatters; the next key the user presses reformats the whole text:
    // Backspace leaves ab9999, the digits filter keeps 9999, which fits the four-digit limit.
    field.setText(QStringLiteral("ab99999"));
    EXPECT_EQ(field.text(), QStringLiteral("ab99999"));
    const int editsBefore = edits.size();
    QTest::keyClick(&field, Qt::Key_Backspace); // the next user edit formats the whole text
    EXPECT_EQ(field.text(), QStringLiteral("9999"));
    EXPECT_EQ(edits.size(), editsBefore + 1);
}

TEST(ModalSheet, DismissingGivesAnEmptyResultAndAConfirmingActionItsOwn)
{
    Window window;
    std::optional<QVariant> dismissed;
    auto *sheet = ModalSheet::open(&window.widget, new QLabel(QStringLiteral("content")));
    awaitResult(sheet, dismissed);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->geometry(), window.widget.rect());
    // Escape dismisses a dismissible sheet with an invalid QVariant, which still counts as a
    // result.
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(arrived(dismissed));
    EXPECT_FALSE(dismissed->isValid());

    std::optional<QVariant> confirmed;
    auto *content = new QLabel(QStringLiteral("pick"));
    auto *second = ModalSheet::open(&window.widget, content);
    // Not dismissible, so neither Escape nor a click on the barrier ends it; the 20 ms wait gives
    // any close a chance to deliver its result before the check.
    second->setDismissible(false);
    awaitResult(second, confirmed);
    QTest::keyClick(second, Qt::Key_Escape);
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(5, 5)); // on the barrier
    QTest::qWait(20);
    EXPECT_FALSE(confirmed.has_value());
    // of finds the sheet from its content widget, and close passes 42 as the result.
    ModalSheet::of(content)->close(42);
    ASSERT_TRUE(arrived(confirmed));
    EXPECT_EQ(confirmed->toInt(), 42);
}

TEST(CloseButton, EachLookKeepsItsWidthAndFillCentresItsCrossAndClosesItsSheetFromCornerToCorner)
{
    using L = CloseButton::Look;
    const struct
    {
        L look;
        int width; // 0: as wide as the cross needs
        int height; // 0: as the window's button rules give
        int fillAlpha; // of white over the sheet
    } looks[] = {{L::Disc, 32, 32, 25}, {L::Quiet, 0, 0, 0}, {L::Large, 0, 0, 0}, {L::LargeDisc, 40, 0, 30}};
    for (const auto &[look, width, height, fillAlpha] : looks) {
        SCOPED_TRACE(int(look));
        Window window;
        AppTheme::applyDark(&window.widget); // padded buttons with minimum sizes, as in the application
        auto *content = new QWidget;
        content->setMinimumSize(200, 100);
        auto *layout = new QVBoxLayout(content);
        auto *close = new CloseButton(look, QStringLiteral("testClose"));
        layout->addWidget(close, 0, Qt::AlignCenter);
        QObject::connect(close, &QPushButton::clicked, content, [content] { ModalSheet::of(content)->close(); });
        std::optional<QVariant> result;
        auto *sheet = ModalSheet::open(&window.widget, content);
        awaitResult(sheet, result);
        // The wait lets the sheet lay out and paint before sizes and pixels are read.
        QTest::qWait(50);

        EXPECT_EQ(close->width(), width ? width : close->sizeHint().width());
        EXPECT_LT(close->width(), 48); // never the window's padded button
        if (height) {
            EXPECT_EQ(close->height(), height);
        }
        const QImage picture =
            window.widget.grab(QRect(close->mapTo(&window.widget, QPoint(0, 0)), close->size())).toImage();
        const int sheetRed = qRed(AppTheme::kDialogBackground);
        // Expected red of white at fillAlpha over the sheet's red s is s + fillAlpha * (255 - s) /
        // 255; for s = 40 and the Disc's 25 that is 40 + 5375 / 255 = 61, and an alpha of 0
        // expects the sheet itself, within 2.
        EXPECT_NEAR(qRed(picture.pixel(close->width() / 2, 3)), sheetRed + fillAlpha * (255 - sheetRed) / 255, 2);
        // inkBounds boxes the cross's painted pixels; a box centre within 3 pixels of the button's
        // centre, in Manhattan distance, counts as centred.
        const QRect cross = test::inkBounds(close, &window.widget);
        ASSERT_FALSE(cross.isEmpty());
        EXPECT_LE((cross.center() - close->rect().center()).manhattanLength(), 3);

        // A click one pixel in from the corner must still close the sheet, so the whole rectangle
        // takes clicks.
        QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(1, 1));
        ASSERT_TRUE(arrived(result));
    }
}

TEST(InWindowDialog, EachButtonClosesWithItsResultAndABarrierClickDismisses)
{
    Window window;
    std::optional<QVariant> result;
    auto *dialog = InWindowDialog::open(&window.widget, QStringLiteral("Delete?"), QStringLiteral("This cannot be undone."));
    dialog->addButton(QStringLiteral("Cancel"), false, false);
    QPushButton *remove = dialog->addButton(QStringLiteral("Delete"), true);
    awaitResult(dialog, result);
    // The panel lies wholly inside the window.
    EXPECT_TRUE(window.widget.rect().contains(dialog->panel()->geometry()));
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(arrived(result));
    EXPECT_TRUE(result->toBool());

    std::optional<QVariant> dismissed;
    auto *second = InWindowDialog::open(&window.widget, {}, QStringLiteral("Note"));
    awaitResult(second, dismissed);
    // (2, 2) lies on the barrier, outside the panel, and a barrier click dismisses with an invalid
    // result.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(arrived(dismissed));
    EXPECT_FALSE(dismissed->isValid());
}

TEST(WindowOverlay, WhoeverAwaitsItWakesWithAnEmptyResultWhenItIsDestroyedUnclosed)
{
    // Deleting the dialog itself and deleting its window must each wake the awaiting coroutine
    // with an invalid result instead of leaving it waiting.
    for (const bool withItsWindow : {false, true}) {
        SCOPED_TRACE(withItsWindow);
        auto window = std::make_unique<Window>();
        std::optional<QVariant> result;
        auto *dialog = InWindowDialog::open(&window->widget, {}, QStringLiteral("Update available"));
        awaitResult(dialog, result);
        if (withItsWindow)
            window.reset();
        else
            delete dialog;
        ASSERT_TRUE(arrived(result));
        EXPECT_FALSE(result->isValid());
    }
}

TEST(WindowOverlay, TheTopLayerHoldsTheKeyboardAndEachGivesTheFocusBackAsItCloses)
{
    Window window;
    auto *page = new QWidget(&window.widget);
    auto *pageButton = new QPushButton(QStringLiteral("page"));
    auto *pageField = new QLineEdit;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(pageButton);
    pageLayout->addWidget(pageField);
    page->resize(window.widget.size());
    page->show();
    QApplication::setActiveWindow(&window.widget);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.widget));
    pageButton->setFocus();

    auto *choices = new QWidget;
    auto *first = new QPushButton(QStringLiteral("first"));
    auto *choicesLayout = new QVBoxLayout(choices);
    choicesLayout->addWidget(first);
    choicesLayout->addWidget(new QPushButton(QStringLiteral("second")));
    QPointer<ModalSheet> sheet = ModalSheet::open(&window.widget, choices);
    first->setFocus();
    QPointer<InWindowDialog> dialog = InWindowDialog::open(&window.widget, {}, QStringLiteral("Sure?"));
    dialog->addButton(QStringLiteral("No"), false, false);
    dialog->addButton(QStringLiteral("Yes"), true);
    // With a sheet and a dialog open, the dialog is the top layer and holds the keyboard for any
    // widget of the page.
    EXPECT_EQ(KeyboardHold::layerHolding(pageButton), dialog.data());
    expectLayerHoldsKeyboard(dialog, page, pageButton);

    // The page takes the focus by itself (a late reply, say): it comes back to the layer, and
    // what is typed meanwhile goes nowhere.
    pageField->setFocus();
    QTest::keyClicks(pageField, QStringLiteral("typed"));
    QTest::qWait(0);
    // After qWait(0) the focus is back inside the dialog, and the keys typed into the field never
    // reached it.
    EXPECT_TRUE(dialog->isAncestorOf(window.widget.focusWidget()));
    EXPECT_TRUE(pageField->text().isEmpty());

    dialog->close();
    // Closing the dialog returns the focus to the sheet's first button, which had it before the
    // dialog opened, and the sheet becomes the holder; closing the sheet returns it to the page
    // button and leaves no holder.
    EXPECT_EQ(window.widget.focusWidget(), first);
    EXPECT_EQ(KeyboardHold::layerHolding(pageButton), sheet.data());
    sheet->close();
    EXPECT_EQ(window.widget.focusWidget(), pageButton);
    EXPECT_EQ(KeyboardHold::layerHolding(pageButton), nullptr);
}

// A button switched off while its work runs (a file dialog it opened) hands the focus on, as any
// disabled control does; switched on, it takes the focus back unless the user moved it meanwhile.
TEST(FocusKeepingSwitch, TheFocusComesBackToTheControlSwitchedOnUnlessItMovedOnMeanwhile)
{
    // controlFocused: the control has the focus when switched off; offTwice: switched off a second
    // time; focusMovedOn: the field takes the focus while the control is off; focusBack: whether
    // the control has the focus at the end.
    struct Case
    {
        const char *what;
        bool controlFocused;
        bool offTwice;
        bool focusMovedOn;
        bool focusBack;
    };
    for (const Case &c : {Case{"switched off and on", true, false, false, true},
                          Case{"switched off again while off, as a refreshed label does", true, true, false, true},
                          Case{"the focus moved on meanwhile", true, false, true, false},
                          Case{"without the focus when switched off", false, false, false, false}}) {
        SCOPED_TRACE(c.what);
        Window window;
        auto *control = new QPushButton(QStringLiteral("create"));
        auto *next = new QPushButton(QStringLiteral("next"));
        auto *field = new QLineEdit;
        auto *column = new QVBoxLayout(&window.widget);
        for (QWidget *widget : {static_cast<QWidget *>(control), static_cast<QWidget *>(next), static_cast<QWidget *>(field)})
            column->addWidget(widget);
        QApplication::setActiveWindow(&window.widget);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.widget));
        (c.controlFocused ? static_cast<QWidget *>(control) : field)->setFocus();
        FocusKeepingSwitch power(control);
        power.setEnabled(false);
        EXPECT_FALSE(control->isEnabled());
        // Disabling moves the focus off the control, as Qt does with any disabled widget that had
        // the focus.
        EXPECT_NE(QApplication::focusWidget(), control);
        if (c.offTwice)
            power.setEnabled(false);
        if (c.focusMovedOn)
            field->setFocus();
        power.setEnabled(true);
        EXPECT_TRUE(control->isEnabled());
        // The focus comes back only when the control had it at switch-off and nothing else took it
        // meanwhile; a control that never had it is not given it.
        EXPECT_EQ(QApplication::focusWidget() == control, c.focusBack);
    }
    // Its own switch, whatever its parent's: off under a disabled parent, it stays off when the
    // parent is enabled again.
    Window window;
    auto *control = new QPushButton(QStringLiteral("create"), &window.widget);
    FocusKeepingSwitch power(control);
    // The parent is disabled before the switch turns off, so enabling the parent again must not
    // enable a control its own switch keeps off.
    window.widget.setEnabled(false);
    power.setEnabled(false);
    window.widget.setEnabled(true);
    EXPECT_FALSE(control->isEnabled());
    power.setEnabled(true);
    EXPECT_TRUE(control->isEnabled());
}

TEST(InWindowDialog, ThePanelIsTallEnoughForAWrappedMessageAndGrowsWithIt)
{
    Window window;
    AppTheme::applyDark(&window.widget); // padded buttons, as in the application
    const QString question = QStringLiteral("Are you sure you want to delete this media? The video and its captions "
                                            "are removed from this device.");
    auto *dialog = InWindowDialog::open(&window.widget, QStringLiteral("Delete Media"), question);
    dialog->addButton(QStringLiteral("Cancel"), false, false);
    QPushButton *confirm = dialog->addButton(QStringLiteral("Delete"), true, false);
    // Fits when the label is at least as tall as its text needs at its width, the text wraps to
    // more than one line, the confirm button has its full height and lies inside the panel.
    const auto fits = [&] {
        QLabel *message = dialog->messageLabel();
        return message->height() >= message->heightForWidth(message->width())
               && message->heightForWidth(message->width()) > message->fontMetrics().height() // wrapped
               && confirm->height() >= confirm->sizeHint().height()
               && dialog->panel()->rect().contains(confirm->geometry());
    };
    // The wait lets the layout settle after the dialog opens, and again after the text changes.
    QTest::qWait(20);
    EXPECT_TRUE(fits());

    // The doubled text wraps to more lines, so a panel sized only once, at open, would no longer
    // fit it.
    dialog->messageLabel()->setText(question + QLatin1Char(' ') + question);
    QTest::qWait(20);
    EXPECT_TRUE(fits()) << "the panel follows a longer text";
    dialog->close();
}

TEST(FootNotices, ANewNoticeReplacesTheShownOneAndEachGoesAwayOnItsOwn)
{
    Window window;
    // The second notice replaces the first at once, which is then deleted or hidden.
    QPointer<SnackBar> first = SnackBar::show(&window.widget, QStringLiteral("first"), 10s);
    bool acted = false;
    QPointer<SnackBar> second =
        SnackBar::show(&window.widget, QStringLiteral("second"), 40ms, QStringLiteral("Undo"), [&] { acted = true; });
    EXPECT_FALSE(first && first->isVisible());
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_GE(second->geometry().top(), window.widget.height() / 2); // at the foot
    // The action runs its callback on click; the 40 ms timeout then removes the bar, and the
    // QPointer turns null once it is deleted.
    QTest::mouseClick(second->actionButton(), Qt::LeftButton);
    EXPECT_TRUE(acted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, kPatienceMs));

    // A short message keeps its text and deletes itself after 30 ms.
    QPointer<TransientMessage> toast = TransientMessage::show(&window.widget, QStringLiteral("Copied"), 30ms);
    EXPECT_EQ(toast->message(), QStringLiteral("Copied"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, kPatienceMs));
}

TEST(ElidedLabel, TheLastLineEndsInTheEllipsisWhereTheTextsOwnWordsRunTo)
{
    using quillet::test::TextEnd;
    const QString latin = QStringLiteral("COULD NOT OPEN THE STORE ").repeated(8);
    const QString persian = QStringLiteral("کالا طلا ").repeated(16);
    struct Case
    {
        Qt::LayoutDirection screen;
        QString text;
        TextEnd ellipsis;
    };
    // The ellipsis side follows the text's own direction, not the frame's: Latin text in a
    // right-to-left frame ends on the right, Persian text in a left-to-right frame ends on the
    // left.
    for (const Case &c : {Case{Qt::RightToLeft, latin, TextEnd::Right}, Case{Qt::LeftToRight, persian, TextEnd::Left}}) {
        QWidget frame;
        AppTheme::applyDark(&frame);
        frame.setLayoutDirection(c.screen);
        auto *label = new ElidedLabel(c.text, 2, &frame);
        // Sized to the height two lines need at 240 pixels, the label has to elide the repeated
        // text on its second line.
        label->setGeometry(0, 0, 240, label->heightForWidth(240));
        frame.show();
        const QImage picture = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // inkLines finds the painted rows of text; exactly two of them confirm the limit of 2
        // lines.
        const QList<QRect> lines = quillet::test::inkLines(picture, picture.rect());
        ASSERT_EQ(lines.size(), 2);
        // The last line's box is widened by a pixel on each side so that ink at its very edge is
        // still seen.
        EXPECT_STREQ(toString(quillet::test::ellipsisEnd(picture, lines.last().adjusted(-1, -1, 1, 1))),
                     toString(c.ellipsis))
            << c.text.left(4).toStdString();
    }
}

TEST(LanguageDirection, OnlyPersianIsRightToLeft)
{
    EXPECT_EQ(LanguageDirection::of(QStringLiteral("fa")), Qt::RightToLeft);
    // Any code but fa, an empty one included, lays out left to right.
    for (const QString &code : {QStringLiteral("en"), QStringLiteral("de"), QString()})
        EXPECT_EQ(LanguageDirection::of(code), Qt::LeftToRight);
}

TEST(Spinners, TurnOnlyWhileShown)
{
    // A turning spinner anywhere keeps the animation timer waking the program while it idles.
    Window window;
    auto *pages = new QStackedWidget(&window.widget);
    auto *front = new QWidget;
    auto *back = new QWidget;
    pages->addWidget(front);
    pages->addWidget(back);
    // ProgressButton's ring is found as its child SpinnerWidget, so its state can be read like the
    // others.
    auto *shown = new SpinnerWidget(front);
    auto *onHiddenPage = new SpinnerWidget(back);
    auto *button = new ProgressButton(QStringLiteral("Send"), front);
    auto *buttonRing = button->findChild<SpinnerWidget *>();
    ASSERT_TRUE(buttonRing);
    // Never shown, so it never turns.
    SpinnerWidget unparented;
    pages->show();

    const auto turning = [&] {
        return std::vector<bool>{shown->isTurning(), onHiddenPage->isTurning(), buttonRing->isTurning(),
                                 unparented.isTurning()};
    };
    // Each vector holds shown, onHiddenPage, buttonRing and unparented, in that order.
    EXPECT_EQ(turning(), (std::vector<bool>{true, false, false, false})) << "made, on the front page";
    button->setLoading(true);
    // The button is made busy while its page is behind: its ring turns only once the page comes to
    // the front.
    pages->setCurrentWidget(back);
    EXPECT_EQ(turning(), (std::vector<bool>{false, true, false, false})) << "the other page in front";
    pages->setCurrentWidget(front);
    EXPECT_EQ(turning(), (std::vector<bool>{true, false, true, false})) << "back, the button busy";
    button->setLoading(false);
    // Hiding the window stops every spinner, those on the front page included.
    window.widget.hide();
    EXPECT_EQ(turning(), (std::vector<bool>{false, false, false, false})) << "the window hidden";
}
