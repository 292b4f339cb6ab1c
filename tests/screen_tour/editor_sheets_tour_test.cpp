/*
 * Saves screen-tour pictures of the video editor's sheets once per tour language. Each picture
 * builds a fresh TourFrame and editor page and waits until the style inspector is fully built and
 * laid out. It then sets up the inspector or opens a sheet over it, and saves the frame under a
 * fixed name.
 */
#include "tour_frame.h"

#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/sheets/caption_edit_bottom_sheet.h"
#include "presentation/features/video_editor/sheets/words_per_segment_bottom_sheet.h"
#include "presentation/features/video_editor/style/color_picker_sheet.h"
#include "presentation/features/video_editor/editor_sheets.h"
#include "presentation/features/video_editor/style/full_style_bottom_sheet.h"
#include "presentation/features/video_editor/video_editor_page.h"
#include "support/patience.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::TourFrame;

namespace {

// The editor screen with its style inspector, nothing started (no player, store or service).
FullStyleBottomSheet *showInspector(TourFrame &tour, const FullStyleBottomSheet::Style &style)
{
    // With startWork off, only the widgets are built.
    VideoEditorServices services;
    services.startWork = false;
    auto *page = new VideoEditorPage(VideoEditorInputs{}, services);
    tour.show(page);
    auto *sheets = page->findChild<EditorSheets *>();
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only return from void functions;
    // a failure here ends in a null result that callers check.
    EXPECT_NE(sheets, nullptr);
    // The inspector's sections come one per turn of the event loop.
    EXPECT_TRUE(sheets && QTest::qWaitFor([sheets] { return sheets->isComplete(); }, test::kPatienceMs));
    // The last section is laid out in a turn of its own; the pictures scroll to its end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    FullStyleBottomSheet *sheet = sheets ? sheets->styleSheet() : nullptr;
    EXPECT_NE(sheet, nullptr);
    if (sheet)
        sheet->setInputs(style, {{QStringLiteral("Custom_MyFont_1"), QStringLiteral("MyFont")}});
    return sheet;
}

} // namespace

TEST(ScreenTour, StyleInspectorOnEachColourTab)
{
    for (const QString &language : test::kTourLanguages) {
        // Colour tabs 0 to 2, each pictured in a frame of its own with an active-word colour set.
        for (int tab = 0; tab < 3; ++tab) {
            TourFrame tour(language);
            FullStyleBottomSheet::Style style;
            style.activeWordColor = 0xFFFFEB3B;
            FullStyleBottomSheet *sheet = showInspector(tour, style);
            ASSERT_NE(sheet, nullptr);
            sheet->setColorTab(tab);
            EXPECT_TRUE(tour.save(QStringLiteral("editor-style-tab%1").arg(tab))) << language.toStdString();
        }
        // A fourth picture: the custom font chosen, tab 2 open and the inspector scrolled to its
        // bottom.
        TourFrame tour(language);
        FullStyleBottomSheet::Style style;
        style.backgroundColor = 0x00000000;
        style.fontFamily = QStringLiteral("Custom_MyFont_1");
        FullStyleBottomSheet *sheet = showInspector(tour, style);
        ASSERT_NE(sheet, nullptr);
        sheet->setColorTab(2);
        // Found by its object name.
        auto *scroll = sheet->findChild<QAbstractScrollArea *>(QStringLiteral("styleScroll"));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        EXPECT_TRUE(tour.save(QStringLiteral("editor-style-fonts"))) << language.toStdString();
    }
}

TEST(ScreenTour, ColourPickerWithAndWithoutOpacity)
{
    for (const QString &language : test::kTourLanguages) {
        const AppLocalizations &texts = lookupAppLocalizations(language);
        {
            // This frame ends at the closing brace, before the second one is made, so each picture
            // has its frame alone.
            TourFrame tour(language);
            showInspector(tour, {});
            // The last argument chooses whether the picker shows opacity; false here, true below.
            ColorPickerSheet::open(tour.frame(), texts, 0xFFFF9800, texts.styleTextColorTab(), false);
            EXPECT_TRUE(tour.save(QStringLiteral("editor-color-picker"))) << language.toStdString();
        }
        TourFrame tour(language);
        showInspector(tour, {});
        ColorPickerSheet::open(tour.frame(), texts, 0x99000000, texts.styleBackgroundColorTab(), true);
        EXPECT_TRUE(tour.save(QStringLiteral("editor-color-picker-opacity"))) << language.toStdString();
    }
}

TEST(ScreenTour, WordsPerSegmentAndCaptionEditSheets)
{
    // Two Persian segments shared by both sheets.
    const QList<CaptionSegment> segments{
        CaptionSegment(QStringLiteral("سلام به همه دوستان"), 0, 2),
        CaptionSegment(QStringLiteral("امروز درباره زیرنویس صحبت می‌کنیم"), 2, 4),
    };
    for (const QString &language : test::kTourLanguages) {
        const AppLocalizations &texts = lookupAppLocalizations(language);
        {
            TourFrame tour(language);
            showInspector(tour, {});
            // Opened with 3 and a callback that ignores the choice.
            WordsPerSegmentBottomSheet::open(tour.frame(), texts, 3, [](int) {}, segments);
            EXPECT_TRUE(tour.save(QStringLiteral("editor-words-per-segment"))) << language.toStdString();
        }
        TourFrame tour(language);
        showInspector(tour, {});
        // Opened on the first segment, with a callback that ignores edits.
        CaptionEditBottomSheet::open(tour.frame(), texts, segments[0], 0, 5, [](int, const QString &) {});
        EXPECT_TRUE(tour.save(QStringLiteral("editor-caption-edit"))) << language.toStdString();
    }
}
