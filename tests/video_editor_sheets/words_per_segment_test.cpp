/*
 * Tests the words-per-segment picker in three parts. First, the static grouping of caption words
 * into at most three example lines, which falls back to a fixed sample sentence when the captions
 * hold no words. Second, the control, which shows the current value and opens the bottom sheet
 * when clicked. Third, the sheet, which reports every pick through the callback given to
 * setInputs, stays open until its close button is pressed, keeps the captions it opened with and
 * resizes to fit its example rows.
 */
#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/sheets/words_per_segment_bottom_sheet.h"
#include "presentation/features/video_editor/sheets/words_per_segment_control.h"
#include "presentation/shared/modal_sheet.h"

#include <QApplication>
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// Builds one segment per text, passing its list index and that index plus one as the two numbers,
// so both ascend with position.
QList<CaptionSegment> captions(const QStringList &texts)
{
    QList<CaptionSegment> segments;
    for (const QString &text : texts)
        segments << CaptionSegment(text, segments.size(), segments.size() + 1);
    return segments;
}

} // namespace

TEST(WordsPerSegment, ExampleLinesComeFromTheCaptionsOrTheSampleSentence)
{
    // Seven words in all, with leading, trailing, tab and repeated whitespace in the second
    // caption. The expected lines show that words are split on any whitespace and grouped across
    // caption boundaries, as in w4 w5 w6.
    const QList<CaptionSegment> sevenWords = captions({"w1 w2 w3 w4", "  w5\tw6   w7 "});
    const struct
    {
        QList<CaptionSegment> segments;
        int n;
        QStringList lines;
    } cases[] = {
        {sevenWords, 3, {"w1 w2 w3", "w4 w5 w6", "w7"}},
        {sevenWords, 1, {"w1", "w2", "w3"}},
        {sevenWords, 5, {"w1 w2 w3 w4 w5", "w6 w7"}},
        {sevenWords, 9, {"w1 w2 w3 w4 w5 w6 w7"}},
        {{}, 3, {"این یک متن", "نمونه است که", "نشان میدهد چگونه"}},
        {{}, 5, {"این یک متن نمونه است", "که نشان میدهد چگونه کلمات", "در هر بخش نمایش داده"}},
        {captions({"", "   ", "\n"}), 3, {"این یک متن", "نمونه است که", "نشان میدهد چگونه"}},
    };
    // Lines are capped at three, so n = 1 yields only w1 to w3. Empty or whitespace-only captions
    // count as no words and give the sample sentence instead.
    for (const auto &c : cases)
        EXPECT_EQ(WordsPerSegmentBottomSheet::generateExampleSegments(c.segments, c.n), c.lines) << c.n;
    // Sixteen sample words cover the largest case shown, three lines of five words, which uses
    // fifteen.
    EXPECT_EQ(WordsPerSegmentBottomSheet::sampleSentence().split(QLatin1Char(' ')).size(), 16);
}

TEST(WordsPerSegment, EveryPickReachesTheEditorAndTheSheetStaysOpen)
{
    QWidget window;
    window.resize(1000, 800);
    window.show();
    QList<int> picks;
    const QList<CaptionSegment> segments = captions({"w1 w2 w3 w4", "w5 w6 w7"});

    // The control is parented to the window, and the sheet it opens is found below as a child of
    // that same window.
    auto *control = new WordsPerSegmentControl(lookupAppLocalizations(QStringLiteral("en")), &window);
    control->setInputs(3, [&](int n) { picks << n; }, segments);
    control->show();
    EXPECT_EQ(control->findChild<QLabel *>(QStringLiteral("wordsPerSegmentControlValue"))->text(), QStringLiteral("3"));
    control->click();
    auto *sheet = window.findChild<WordsPerSegmentBottomSheet *>();
    ASSERT_NE(sheet, nullptr);
    // The sheet starts on the control's value and marks that value's button as selected.
    EXPECT_EQ(sheet->selectedValue(), 3);
    EXPECT_TRUE(sheet->findChild<QAbstractButton *>(QStringLiteral("wordsPerSegmentValue3"))->property("selected").toBool());
    EXPECT_EQ(sheet->exampleLines(), (QStringList{"w1 w2 w3", "w4 w5 w6", "w7"}));

    sheet->findChild<QAbstractButton *>(QStringLiteral("wordsPerSegmentValue5"))->click();
    // A repeated pick of the current value still reaches the callback, so picks holds 5 twice.
    sheet->findChild<QAbstractButton *>(QStringLiteral("wordsPerSegmentValue5"))->click(); // the same value again
    EXPECT_EQ(picks, (QList<int>{5, 5}));
    EXPECT_EQ(sheet->exampleLines(), (QStringList{"w1 w2 w3 w4 w5", "w6 w7"}));
    EXPECT_TRUE(sheet->findChild<QAbstractButton *>(QStringLiteral("wordsPerSegmentValue5"))->property("selected").toBool());
    EXPECT_FALSE(sheet->findChild<QAbstractButton *>(QStringLiteral("wordsPerSegmentValue3"))->property("selected").toBool());
    EXPECT_TRUE(sheet->isVisible());

    // The editor regroups meanwhile; the examples keep the words the sheet opened with.
    control->setInputs(5, [&](int n) { picks << n; }, captions({"other"}));
    // After setInputs changed the control to 5 with one other caption, the sheet still groups the
    // seven words it opened with. The control's label follows setInputs rather than the sheet's
    // pick.
    sheet->findChild<QAbstractButton *>(QStringLiteral("wordsPerSegmentValue1"))->click();
    EXPECT_EQ(sheet->exampleLines(), (QStringList{"w1", "w2", "w3"}));
    EXPECT_EQ(control->findChild<QLabel *>(QStringLiteral("wordsPerSegmentControlValue"))->text(), QStringLiteral("5"));

    sheet->findChild<QPushButton *>(QStringLiteral("wordsPerSegmentClose"))->click();
    EXPECT_TRUE(ModalSheet::of(sheet)->isClosed());
    // Closing the sheet reports no further value, so the picks stay 5, 5, 1.
    EXPECT_EQ(picks, (QList<int>{5, 5, 1}));
}

TEST(WordsPerSegment, TheSheetGrowsAndShrinksWithItsExampleRows)
{
    QWidget window;
    window.resize(1000, 800);
    window.show();
    // Four words: one row at 5 words, three rows at 1 word.
    auto *sheet = new WordsPerSegmentBottomSheet(lookupAppLocalizations(QStringLiteral("en")), 5, {},
                                                 captions({"w1 w2", "w3 w4"}));
    ModalSheet::open(&window, sheet);
    // Processing events lets the sheet's layout and geometry settle before any heights are
    // measured.
    QApplication::processEvents();
    // A row counts as readable when its label is at least as tall as its size hint.
    const auto rowsReadable = [&] {
        for (QLabel *row : sheet->findChildren<QLabel *>(QStringLiteral("wordsPerSegmentExample"))) {
            if (row->height() < row->sizeHint().height())
                return false;
        }
        return true;
    };
    const int oneRow = sheet->height();
    ASSERT_TRUE(rowsReadable());

    sheet->findChild<QAbstractButton *>(QStringLiteral("wordsPerSegmentValue1"))->click();
    QApplication::processEvents();
    EXPECT_EQ(sheet->exampleLines().size(), 3);
    EXPECT_GT(sheet->height(), oneRow);
    EXPECT_TRUE(rowsReadable()) << "rows squeezed into the height the sheet opened with";

    sheet->findChild<QAbstractButton *>(QStringLiteral("wordsPerSegmentValue5"))->click();
    QApplication::processEvents();
    // Going back to five words per segment brings back one row and exactly the starting height.
    EXPECT_EQ(sheet->height(), oneRow);
}
