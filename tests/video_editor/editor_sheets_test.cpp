// The style inspector, the words-per-segment sheet and the caption edit sheet in a real editor
// on a real store, driven through their widgets.
#include "editor_fixture.h"

#include "core/services/render/overlay_direct_compositor.h"
#include "core/utils/caption_segmentation.h"
#include "core/services/render/overlay_image_painter.h"
#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/caption_overlay.h"
#include "presentation/features/video_editor/editor_sheets.h"
#include "presentation/features/video_editor/sheets/caption_edit_bottom_sheet.h"
#include "presentation/features/video_editor/sheets/words_per_segment_bottom_sheet.h"
#include "presentation/features/video_editor/sheets/words_per_segment_control.h"
#include "presentation/features/video_editor/state/caption_lay_over.h"
#include "presentation/features/video_editor/style/aspect_grid.h"
#include "presentation/features/video_editor/style/full_style_bottom_sheet.h"
#include "presentation/features/video_editor/video_editor_page.h"
#include "presentation/features/video_editor/video_preview.h"
#include "presentation/shared/language_direction.h"
#include "presentation/shared/modal_sheet.h"
#include "presentation/shared/snack_bar.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"
#include "render/render_fixture.h"
#include "support/await_task.h"
#include "support/media_clips.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace quillet::test {
namespace {

using namespace std::chrono_literals;

// Mean difference per colour channel of two images of one size, over pixels where want is
// opaque (or everywhere).
double meanDifference(const QImage &want, const QImage &got, bool opaqueOnly = false, QRect area = {})
{
    // Both images are brought to one 32-bit layout, so pixel() gives comparable values whatever
    // format each was made in.
    const QImage a = want.convertToFormat(QImage::Format_ARGB32);
    const QImage b = got.convertToFormat(QImage::Format_ARGB32);
    // Images of different sizes get a huge difference, so any below-threshold check fails instead
    // of reading past an edge.
    if (a.size() != b.size())
        return 1e9;
    // A null area means the whole image.
    if (area.isNull())
        area = a.rect();
    double difference = 0;
    qint64 channels = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // With opaqueOnly, pixels that are not fully opaque in want are skipped and alpha is
            // left out, so only three channels count per pixel.
            if (opaqueOnly && qAlpha(p) != 255)
                continue;
            difference += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                          std::abs(qBlue(p) - qBlue(q)) + (opaqueOnly ? 0 : std::abs(qAlpha(p) - qAlpha(q)));
            // Example: one pixel compared on four channels with only red off by 30 gives 30 / 4 =
            // 7.5.
            channels += opaqueOnly ? 3 : 4;
        }
    }
    // If no pixel was counted, as when want has no opaque pixel in the area, the result is huge
    // again rather than zero.
    return channels ? difference / channels : 1e9;
}

// Draws the caption with CaptionPainter on a transparent premultiplied image with antialiasing;
// this is the reference that the overlay, the render and the render's frame painter are measured
// against.
QImage painted(const CaptionStyle &style, CaptionWidthRule rule, QSize size, const CaptionContent &content)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    CaptionPainter(style, rule).paint(painter, QSizeF(size), content);
    return image;
}

class EditorSheetsTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Fonts come from the directory named by QUILLET_FONT_DIR and are loaded before any test
        // picks a family such as Vazirmatn or Kalameh.
        AppFonts::loadBundledFonts(qEnvironmentVariable("QUILLET_FONT_DIR"));
    }
    void TearDown() override
    {
        // The frame goes first, taking the page with it, before the fixture's own teardown.
        m_frame.reset();
        EditorTest::TearDown();
    }

    // An application frame in one language holding an editor of key, 1280 x 800.
    VideoEditorPage *open(const QString &key, const QString &language = QStringLiteral("en"))
    {
        m_frame.reset();
        m_frame = std::make_unique<QWidget>();
        AppLocalizations::setFrameLanguage(m_frame.get(), language);
        m_frame->setLayoutDirection(LanguageDirection::of(language));
        AppTheme::applyDark(m_frame.get());
        m_frame->resize(1280, 800);
        // The page is the frame's child; m_page is a plain pointer that is left dangling by the
        // next open() or TearDown.
        m_page = new VideoEditorPage(keyed(key), services(), m_frame.get());
        m_page->setGeometry(m_frame->rect());
        m_frame->show();
        QTest::qWait(20);
        // The inspector's sections come one per turn of the event loop.
        EXPECT_TRUE(QTest::qWaitFor([this] { return sheets() && sheets()->isComplete(); }, kPatienceMs));
        // A failed wait for the inspector is recorded as a failure, but the page is still
        // returned.
        return m_page;
    }

    // Found by type under the page on each call, so it follows whichever page open() built last.
    EditorSheets *sheets() const { return m_page->findChild<EditorSheets *>(); }
    FullStyleBottomSheet *inspector() const { return sheets()->styleSheet(); }
    VideoEditorPageState *state() const { return m_page->state(); }

    void click(const QString &name) const
    {
        // Looked up by object name across the whole frame, so buttons in the inspector and in any
        // sheet under the frame are found alike.
        auto *button = m_frame->findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }
    void clickPreset(int index) const
    {
        // The presets grid depends on the colour tab: the background tab has its own grid, and any
        // other tab uses the text presets.
        const QString grid = inspector()->colorTab() == FullStyleBottomSheet::BackgroundColorTab
                                 ? QStringLiteral("styleBackgroundPresets")
                                 : QStringLiteral("styleTextPresets");
        // Cells are counted in the grid's order, and the caller's index picks the colour.
        static_cast<QAbstractButton *>(inspector()->findChild<AspectGrid *>(grid)->cells().at(index))->click();
    }
    void clickFont(const QString &family) const
    {
        // Tiles carry their family in a dynamic property, so a tile is picked by that value and
        // not by its label.
        for (QAbstractButton *tile : inspector()->findChildren<QAbstractButton *>(QStringLiteral("fontTile"))) {
            if (tile->property("family").toString() == family)
                return tile->click();
        }
        // A missing family fails the test but lets it go on.
        ADD_FAILURE() << "no tile for " << family.toStdString();
    }
    QStringList markedFonts() const
    {
        QStringList marked;
        for (QAbstractButton *tile : inspector()->findChildren<QAbstractButton *>(QStringLiteral("fontTile"))) {
            // The tile's selected property is what the inspector marks as the current font.
            if (tile->property("selected").toBool())
                marked << tile->property("family").toString();
        }
        return marked;
    }

    // What the overlay over the preview shows now.
    QImage overlayPicture() const
    {
        CaptionOverlay *overlay = m_page->preview()->overlay();
        QImage image(overlay->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Rendering the overlay with its children into a transparent image of its own size gives a
        // picture comparable pixel for pixel with painted().
        overlay->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // The painter's own picture of the shown caption in style at the overlay's size.
    QImage expectedOverlay(const CaptionStyle &style) const
    {
        CaptionOverlay *overlay = m_page->preview()->overlay();
        // Precondition: the overlay shows a caption, since the optional index is dereferenced.
        const CaptionSegment &segment = state()->captionSegments().at(*overlay->shownSegmentIndex());
        // LimitBox is used for the overlay, while the render comparisons use WrapText.
        return painted(style, CaptionWidthRule::LimitBox, overlay->size(),
                       CaptionContent{segment.text(), segment.words(), overlay->shownWordIndex()});
    }

    // One stored caption of three words over three seconds.
    void storeOneCaption(const QString &key)
    {
        const CaptionSegment caption(QStringLiteral("one two three"), 0, 3,
                                     TimedCaptionWord::spreadEvenly({"one", "two", "three"}, 0, 3));
        storeState(key, json::dumpString(Json::array({caption.toJson()})));
    }

    std::unique_ptr<QWidget> m_frame;
    VideoEditorPage *m_page = nullptr;
};

TEST_F(EditorSheetsTest, StyleChangesReachTheOverlayTheStoreAndARenderAndSurviveReopening)
{
    storeOneCaption(QStringLiteral("k"));
    open(QStringLiteral("k"));
    state()->loadEditorState();
    // The sheets exist once open() returns, and the inspector sits in the page's inspector place.
    ASSERT_NE(sheets(), nullptr);
    ASSERT_EQ(inspector()->parentWidget(), m_page->styleInspectorPlace());
    ASSERT_EQ(state()->captionSegments().size(), 1);

    // The slider value 9000 ends as the font size 90.0 that want expects.
    inspector()->findChild<QSlider *>(QStringLiteral("styleSizeSlider"))->setValue(9000);
    // Two steps up end at a vertical position of 0.4, shown as 40% on reopening.
    click(QStringLiteral("stylePositionUp"));
    click(QStringLiteral("stylePositionUp"));
    // Tab 0 sets the text colour, tab 2 the background and tab 1 the active word, matching the
    // three colours in want.
    click(QStringLiteral("styleColorTab0"));
    clickPreset(10); // Red
    click(QStringLiteral("styleColorTab2"));
    clickPreset(15); // 60% Blue
    click(QStringLiteral("styleColorTab1"));
    clickPreset(12); // Gold
    clickFont(QStringLiteral("Vazirmatn"));

    // Colours are ARGB: 0x99 is an alpha of 153 out of 255, the 60% of the blue preset.
    const CaptionStyle want{.fontFamily = QStringLiteral("Vazirmatn"),
                            .fontSize = 90.0,
                            .textColor = 0xFFFF5252,
                            .backgroundColor = 0x992196F3,
                            .activeWordColor = 0xFFFFD600,
                            .verticalPosition = 0.4};
    const auto expectStyle = [](const CaptionStyle &got, const CaptionStyle &w, const char *where) {
        EXPECT_EQ(got.fontFamily, w.fontFamily) << where;
        EXPECT_DOUBLE_EQ(got.fontSize, w.fontSize) << where;
        EXPECT_EQ(got.textColor, w.textColor) << where;
        EXPECT_EQ(got.backgroundColor, w.backgroundColor) << where;
        EXPECT_EQ(got.activeWordColor, w.activeWordColor) << where;
        // The position is compared within a tolerance, since it is built up from steps in floating
        // point.
        EXPECT_NEAR(got.verticalPosition, w.verticalPosition, 1e-12) << where;
    };
    expectStyle(state()->style(), want, "editor");

    // The overlay shows the caption drawn in exactly that style.
    state()->playback().displayPositionNotifier()->setValue(0.5);
    QApplication::processEvents();
    ASSERT_TRUE(m_page->preview()->overlay()->shownSegmentIndex().has_value());
    // Below 0.01 per channel the two pictures are practically the same.
    EXPECT_LT(meanDifference(expectedOverlay(want), overlayPicture()), 0.01);
    // A different style must differ by more than 0.05, which shows that the comparison can tell
    // styles apart.
    EXPECT_GT(meanDifference(expectedOverlay(CaptionStyle{.fontFamily = QStringLiteral("Kalameh"),
                                                          .fontSize = 60,
                                                          .textColor = 0xFFFFFFFF,
                                                          .backgroundColor = 0x99000000,
                                                          .activeWordColor = std::nullopt,
                                                          .verticalPosition = 0.5}),
                             overlayPicture()),
              0.05);

    // "No background": the box goes, the text gets its shadow.
    click(QStringLiteral("styleColorTab2"));
    // No background clears only the background colour and leaves the rest of the style as it was.
    click(QStringLiteral("styleNoBackground"));
    CaptionStyle shadowed = want;
    shadowed.backgroundColor = 0x00000000;
    expectStyle(state()->style(), shadowed, "no background");
    QApplication::processEvents();
    EXPECT_LT(meanDifference(expectedOverlay(shadowed), overlayPicture()), 0.01);
    // The earlier boxed picture no longer matches.
    EXPECT_GT(meanDifference(expectedOverlay(want), overlayPicture()), 0.05);

    // Stored in the project's one record.
    const std::vector<VideoEditorStateModel> stored = storedStates(QStringLiteral("k"));
    // Every change went into one record for the key, not one record per change.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].fontFamily, shadowed.fontFamily);
    EXPECT_EQ(quint32(stored[0].backgroundColor), 0u);

    // Closing and reopening restores the style, in the editor and in its inspector.
    open(QStringLiteral("k"));
    state()->loadEditorState();
    expectStyle(state()->style(), shadowed, "reopened");
    EXPECT_EQ(inspector()->style().fontFamily, QStringLiteral("Vazirmatn"));
    EXPECT_DOUBLE_EQ(inspector()->style().fontSize, 90.0);
    // Exactly one tile is marked, the stored family.
    EXPECT_EQ(markedFonts(), QStringList{QStringLiteral("Vazirmatn")});
    EXPECT_EQ(inspector()->findChild<QLabel *>(QStringLiteral("stylePositionValue"))->text(), QStringLiteral("40%"));
    EXPECT_EQ(inspector()->colorTab(), 0); // the tab starts at text colour on every visit
    // The colour card names the text colour picked earlier.
    EXPECT_EQ(inspector()->findChild<QLabel *>(QStringLiteral("styleCardName"))->text(), QStringLiteral("Red"));

    // A render with the editor's style burns in what the painter draws.
    QTemporaryDir work;
    MediaClips clips(work.path());
    // A 270 x 480 clip of one second to render over.
    const QString clip = clips.make({QStringLiteral("small.mp4"), 270, 480, 1.0, false, 0});
    ASSERT_FALSE(clip.isEmpty()) << clips.lastError().toStdString();
    RegisteredFfmpegRunner runner;
    OverlayDirectCompositor::Settings settings;
    settings.inputPath = clip;
    settings.workDir = work.filePath(QStringLiteral("overlay_session_1"));
    settings.outputPath = work.filePath(QStringLiteral("overlay_session_1/output_overlay.mp4"));
    QDir().mkpath(settings.workDir);
    const CaptionStyle &style = state()->style();
    settings.style = style;
    settings.style.backgroundColor = 0xFF303030; // an opaque box shows the caption's own colours in the video
    OverlayDirectCompositor compositor(settings);
    // No progress is watched here, so the callback ignores its value.
    const QString output = awaitTask(compositor.compose(state()->captionSegments(), {}, [](double) {}, 1000ms));
    const QString png = work.filePath(QStringLiteral("frame.png"));
    QProcess ffmpeg;
    // ffmpeg writes frame 15 of the render, counted from 0, to a PNG; the comma inside select is
    // escaped so it is not taken as a filter separator.
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                                            QStringLiteral("-i"), output, QStringLiteral("-vf"),
                                            QStringLiteral("select=eq(n\\,15)"), QStringLiteral("-vsync"),
                                            QStringLiteral("0"), QStringLiteral("-frames:v"), QStringLiteral("1"), png,
                                            QStringLiteral("-y")});
    // Allows ffmpeg up to 60 s.
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    const QImage decoded = QImage(png);
    // The frame keeps the clip's size, so it can be compared with a painted picture of 270 x 480.
    ASSERT_EQ(decoded.size(), QSize(270, 480));
    CaptionStyle rendered = style;
    // The reference takes the same opaque box as the render.
    rendered.backgroundColor = settings.style.backgroundColor;
    const CaptionSegment &segment = state()->captionSegments().at(0);
    // The active word is taken at 15 / 30.0 = 0.5 s, the time the test gives frame 15.
    const CaptionContent content{segment.text(), segment.words(), segment.activeWordIndexAt(15 / 30.0)};
    const QImage expected = painted(rendered, CaptionWidthRule::WrapText, QSize(270, 480), content);
    // The comparison area is the caption's box from the painter's own geometry.
    const QRect box = CaptionPainter(rendered, CaptionWidthRule::WrapText).geometry(QSizeF(270, 480), content)->box.toAlignedRect();
    // The box is shrunk by 2 px on each side to leave out its antialiased edges, only opaque
    // reference pixels count, and 6.0 per channel leaves room for the video encoding.
    EXPECT_LT(meanDifference(expected, decoded, true, box.adjusted(2, 2, -2, -2)), 6.0);
}

TEST_F(EditorSheetsTest, UploadingAFontSelectsItOnceAndAFileThatIsNotAFontChangesNothing)
{
    QString ttf;
    // Looks for DejaVuSerif.ttf under every system fonts location, subfolders included, and takes
    // the first one found.
    for (const QString &root : QStandardPaths::standardLocations(QStandardPaths::FontsLocation)) {
        QDirIterator it(root, {QStringLiteral("DejaVuSerif.ttf")}, QDir::Files, QDirIterator::Subdirectories);
        if (it.hasNext()) {
            ttf = it.next();
            break;
        }
    }
    ASSERT_FALSE(ttf.isEmpty()) << "no DejaVuSerif.ttf among the system's fonts";

    storeOneCaption(QStringLiteral("k"));
    open(QStringLiteral("k"));
    state()->loadEditorState();
    state()->playback().displayPositionNotifier()->setValue(0.5);
    // No custom fonts exist yet, so the custom group is hidden.
    EXPECT_FALSE(inspector()->findChild<QWidget *>(QStringLiteral("styleFontGroupCustom"))->isVisible());

    CapturedLog log;
    // The file dialog stub will answer with the font's path.
    m_dialogs->answerWith(ttf);
    click(QStringLiteral("styleUploadFont"));
    click(QStringLiteral("styleUploadFont")); // ignored while the first upload runs
    ASSERT_TRUE(waitUntil([&] { return !state()->customFonts().isEmpty(); }));
    QTest::qWait(20); // a short window shows that the ignored click loads no second font
    ASSERT_EQ(state()->customFonts().size(), 1);
    // The ignored click did not even open the dialog.
    EXPECT_EQ(m_dialogs->calls.size(), 1u);
    const CustomCaptionFont font = state()->customFonts().first();
    // The shown name is DejaVuSerif, while the style uses the family name that the loaded font
    // registered.
    EXPECT_EQ(font.displayName, QStringLiteral("DejaVuSerif"));
    EXPECT_EQ(state()->style().fontFamily, font.familyName);
    EXPECT_TRUE(inspector()->findChild<QWidget *>(QStringLiteral("styleFontGroupCustom"))->isVisible());
    EXPECT_EQ(markedFonts(), QStringList{font.familyName});
    EXPECT_EQ(storedStates(QStringLiteral("k")).at(0).fontFamily, font.familyName);
    // The upload saves the editor state once.
    EXPECT_EQ(log.text().count(QStringLiteral("[VideoEditor._saveEditorState] Saved editor state")), 1);

    // The preview and the renderer's painter both draw with the loaded font, not a fallback.
    QApplication::processEvents();
    const CaptionStyle style = state()->style();
    EXPECT_LT(meanDifference(expectedOverlay(style), overlayPicture()), 0.01);
    CaptionStyle fallback = style;
    fallback.fontFamily = QStringLiteral("Kalameh");
    EXPECT_GT(meanDifference(expectedOverlay(fallback), overlayPicture()), 0.05);
    const CaptionSegment &segment = state()->captionSegments().at(0);
    // The render's frame painter gets the same style, at 1080 x 1920 with no active word.
    const OverlayCaptionPlan::FrameCaption frameCaption{segment.text(), segment.words(), std::nullopt};
    const QImage renderFrame = OverlayImagePainter(style, QSize(1080, 1920), QStringLiteral("x")).paint(frameCaption);
    const CaptionContent content{segment.text(), segment.words(), std::nullopt};
    // It must match CaptionPainter with WrapText at that size and differ from the fallback family.
    EXPECT_LT(meanDifference(painted(style, CaptionWidthRule::WrapText, QSize(1080, 1920), content), renderFrame), 0.01);
    EXPECT_GT(meanDifference(painted(fallback, CaptionWidthRule::WrapText, QSize(1080, 1920), content), renderFrame), 0.05);

    // A file that is not a font: the message, and nothing changes.
    const QString notAFont = QDir(m_dir.path()).filePath(QStringLiteral("notes.ttf"));
    {
        QFile file(notAFont);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A .ttf name over bytes that hold no font.
        file.write("these are not glyphs");
    }
    m_dialogs->answerWith(notAFont);
    click(QStringLiteral("styleUploadFont"));
    SnackBar *snack = nullptr;
    // Waits for the snack bar to appear under the frame and keeps hold of it.
    ASSERT_TRUE(waitUntil([&] { return (snack = m_frame->findChild<SnackBar *>()) != nullptr; }));
    EXPECT_EQ(snack->message(), QStringLiteral("Could not load that font file. Try a .ttf or .otf file."));
    EXPECT_EQ(state()->customFonts().size(), 1);
    EXPECT_EQ(state()->style().fontFamily, font.familyName);
    // Still one save: the failed upload stores nothing.
    EXPECT_EQ(log.text().count(QStringLiteral("[VideoEditor._saveEditorState] Saved editor state")), 1);
}

TEST_F(EditorSheetsTest, WordsPerSegmentFiveFromTheSheetRegroupsStoresAndKeepsTheSheetOpen)
{
    // Seven words of one second each; three words per caption gives a b c, d e f and g.
    answerStatus(QStringLiteral("k"), Json{{"generatedCaption", words({{"a", 0, 1}, {"b", 1, 2}, {"c", 2, 3}, {"d", 3, 4},
                                                                        {"e", 4, 5}, {"f", 5, 6}, {"g", 6, 7}})}});
    open(QStringLiteral("k"));
    awaitTask(state()->initializeCaptions());
    EXPECT_EQ(texts(state()->captionSegments()), (QStringList{"a b c", "d e f", "g"}));
    auto *control = sheets()->wordsPerSegmentControl();
    ASSERT_EQ(control->parentWidget(), m_page->wordsPerSegmentPlace());
    // Clicking the control opens the sheet under the frame.
    control->click();
    auto *sheet = m_frame->findChild<WordsPerSegmentBottomSheet *>();
    ASSERT_NE(sheet, nullptr);
    // The sheet's example lines show the current grouping.
    EXPECT_EQ(sheet->exampleLines(), (QStringList{"a b c", "d e f", "g"}));
    // Picking 5 regroups at once into a b c d e and f g.
    sheet->findChild<QAbstractButton *>(QStringLiteral("wordsPerSegmentValue5"))->click();

    EXPECT_EQ(state()->wordsPerSegment(), 5);
    EXPECT_EQ(texts(state()->captionSegments()), (QStringList{"a b c d e", "f g"}));
    // The new count is stored in the project's record.
    EXPECT_EQ(storedStates(QStringLiteral("k")).at(0).wordsPerSegment, 5);
    EXPECT_EQ(control->wordsPerSegment(), 5);
    // The pick leaves the sheet open, so another value can be tried.
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(ModalSheet::of(sheet)->isClosed());
}

TEST_F(EditorSheetsTest, AWordsPerSegmentPickRegroupsTheCaptionsAsEdited)
{
    answerStatus(QStringLiteral("k"), Json{{"generatedCaption", words({{"a", 0, 1}, {"b", 1, 2}, {"c", 2, 3}, {"d", 3, 4},
                                                                        {"e", 4, 5}, {"f", 5, 6}})}});
    // Saves sent to the service are recorded from here on.
    recordSaves();
    // Each call builds a new page on the same key, loads the stored state and asks the service
    // again, returning the shown texts.
    const auto reopen = [this] {
        open(QStringLiteral("k"));
        state()->loadEditorState();
        awaitTask(state()->initializeCaptions());
        return texts(state()->captionSegments());
    };
    ASSERT_EQ(reopen(), (QStringList{"a b c", "d e f"}));

    m_page->openCaptionEditSheet(1);
    auto *edit = m_frame->findChild<CaptionEditBottomSheet *>();
    ASSERT_NE(edit, nullptr);
    // Caption 1's middle word e becomes x.
    edit->wordFields()[1]->clear();
    QTest::keyClicks(edit->wordFields()[1], QStringLiteral("x"));
    edit->findChild<QAbstractButton *>(QStringLiteral("captionEditApply"))->click();
    ASSERT_EQ(texts(state()->captionSegments()), (QStringList{"a b c", "d x f"}));

    // The service keeps answering with its first captions: the edit lives on in the editor and
    // its store. Each pick, the current value again included, starts from the edited words.
    struct Step
    {
        int pick;
        QStringList shown;
    };
    // Picking 2 splits the edited six words into pairs, picking 2 again gives the same pairs, and
    // 3 restores the first grouping with x in place of e.
    for (const Step &step : {Step{2, {"a b", "c d", "x f"}}, Step{2, {"a b", "c d", "x f"}},
                             Step{3, {"a b c", "d x f"}}}) {
        sheets()->wordsPerSegmentControl()->click();
        auto *sheet = m_frame->findChild<WordsPerSegmentBottomSheet *>();
        ASSERT_NE(sheet, nullptr);
        sheet->findChild<QAbstractButton *>(QStringLiteral("wordsPerSegmentValue%1").arg(step.pick))->click();
        EXPECT_EQ(texts(state()->captionSegments()), step.shown) << step.pick;
        // The stored captions still hold the edited word after every regrouping.
        EXPECT_TRUE(storedStates(QStringLiteral("k")).at(0).captionSegmentsJson.contains(QStringLiteral("\"x\"")))
            << step.pick;
        // A new page shows the same grouping even though the service still answers with e.
        EXPECT_EQ(reopen(), step.shown) << step.pick << ", reopened";
    }
    // Waits until the recorded saves number one, the edit's.
    EXPECT_TRUE(waitUntil([&] { return saves().size() == 1; }));
}

TEST_F(EditorSheetsTest, TheEditSheetChangesOnlyTheCaptionItWasOpenedFor)
{
    recordSaves();
    answerStatus(QStringLiteral("k"), Json{{"generatedCaption", words({{"a", 0, 1}, {"b", 1, 2}, {"c", 2, 3}, {"d", 3, 4},
                                                                        {"e", 4, 5}, {"f", 5, 6}})}});
    open(QStringLiteral("k"));
    awaitTask(state()->initializeCaptions());
    ASSERT_EQ(texts(state()->captionSegments()), (QStringList{"a b c", "d e f"}));

    // Through the timeline's edit action: the sheet edits caption 1 only.
    m_page->openCaptionEditSheet(1);
    auto *sheet = m_frame->findChild<CaptionEditBottomSheet *>();
    ASSERT_NE(sheet, nullptr);
    // Caption 1 is d e f, one field per word.
    ASSERT_EQ(sheet->wordFields().size(), 3);
    sheet->wordFields()[1]->clear();
    // Two words with two spaces between them go into the middle field.
    QTest::keyClicks(sheet->wordFields()[1], QStringLiteral("x  y"));
    sheet->findChild<QAbstractButton *>(QStringLiteral("captionEditApply"))->click();
    EXPECT_EQ(texts(state()->captionSegments()), (QStringList{"a b c", "d x y f"})); // re-split into timed words
    // The field's two words make four words for the caption, whatever the spacing between them.
    EXPECT_EQ(state()->captionSegments()[1].words().size(), 4);
    // Caption 1 runs from 3 to 6 s; four words spread over it get 0.75 s each, so word 1 starts at
    // 3 + 0.75 = 3.75.
    EXPECT_DOUBLE_EQ(state()->captionSegments()[1].words()[1].start, 3.75);
    // The edited caption is stored at once.
    EXPECT_TRUE(storedStates(QStringLiteral("k")).at(0).captionSegmentsJson.contains(QStringLiteral("d x y f")));
    // One save goes to the service for the edit.
    ASSERT_TRUE(waitUntil([&] { return saves().size() == 1; }));
    QTest::qWait(20);

    // Captions rebuilt while a sheet is open: its Apply is dropped and logged.
    CapturedLog log;
    m_page->openCaptionEditSheet(1);
    sheet = m_frame->findChild<CaptionEditBottomSheet *>();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->wordFields()[0], QStringLiteral("zzz"));
    state()->updateWordsPerSegment(2); // a regrouping meanwhile
    const QStringList regrouped = texts(state()->captionSegments());
    sheet->findChild<QAbstractButton *>(QStringLiteral("captionEditApply"))->click();
    // Apply after the regrouping leaves the captions as they were regrouped.
    EXPECT_EQ(texts(state()->captionSegments()), regrouped);
    EXPECT_TRUE(log.text().contains(QStringLiteral("[VideoEditor._showCaptionEditBottomSheet] Edit of caption 1 dropped")));
    QTest::qWait(50); // a short window shows that the dropped edit sends nothing
    // Still only the first edit's save.
    EXPECT_EQ(saves().size(), 1u);
}

// What arrives while an edit sheet is open.
enum class Arrival { Answer, Translation, Regrouping };

// A translation of six words of its own over the talk's first seconds, as the service gives one.
TranslateSrtData translationSaying(const QString &prefix)
{
    TranslateSrtData translation;
    translation.translatedLanguage = QStringLiteral("French");
    for (int i = 0; i < 6; ++i) {
        // Word i runs from i to i + 1 s and forms a caption of its own, in the layout the service
        // gives.
        const TimedCaptionWord said{prefix + QString::number(i), double(i), i + 1.0};
        translation.translatedCaption.push_back(
            Json{{"start", said.start}, {"end", said.end}, {"words", Json::array({said.toJson()})}});
    }
    return translation;
}

TEST_F(EditorSheetsTest, AnEditTypedWhileCaptionsArriveReachesItsCaptionWhereverItStands)
{
    struct Case
    {
        const char *what;
        int stored; // captions of three words; the service holds thirty words more
        Arrival arrival;
        bool laidOnWorker;
        int editedAt; // where the caption opened at 10 stands when the edit is applied
    };
    // 40 stored captions are laid over on the window's thread and 400 on a worker, as the isLarge
    // assertion below checks for each case.
    const Case cases[] = {
        {"the service's answer, laid on the window's thread", 40, Arrival::Answer, false, 10},
        {"the service's answer, laid on a worker", 400, Arrival::Answer, true, 10},
        {"a translation, which then shows", 40, Arrival::Translation, false, 10},
        {"a regrouping that moves the caption", 40, Arrival::Regrouping, false, 11},
    };
    recordSaves();
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString key = QStringLiteral("k%1").arg(++number);
        // Example: 40 stored captions take 120 words and the talk has 150, so the answer brings
        // ten captions of three more.
        const QList<TimedCaptionWord> spoken = talk(3 * c.stored + 30);
        // The stored captions are the talk's first words in groups of three.
        const QList<CaptionSegment> stored = CaptionSegmentation::buildSegments(spoken.mid(0, 3 * c.stored), 3);
        Json storedList = Json::array();
        for (const CaptionSegment &caption : stored)
            storedList.push_back(caption.toJson());
        storeState(key, json::dumpString(storedList));
        CaptionRequestData answer;
        answer.generatedCaption = wordList(spoken);
        // Makes sure each case takes the thread it names.
        ASSERT_EQ(CaptionLayOver::isLarge(answer, stored), c.laidOnWorker);
        answerStatus(key, Json{{"generatedCaption", *answer.generatedCaption}});
        open(key);
        state()->loadEditorState();
        // Caption 2 gets six words, so regrouping by three splits it in two and moves every later
        // caption, 10 included, one place on.
        if (c.arrival == Arrival::Regrouping)
            state()->updateCaptionSegment(2, QStringLiteral("one two three four five six")); // three became six
        ASSERT_EQ(state()->captionSegments().size(), c.stored);

        // The sheet is opened for caption 10, and its first word is replaced before anything
        // arrives.
        m_page->openCaptionEditSheet(10);
        auto *sheet = m_frame->findChild<CaptionEditBottomSheet *>();
        ASSERT_NE(sheet, nullptr);
        sheet->wordFields()[0]->clear();
        QTest::keyClicks(sheet->wordFields()[0], QStringLiteral("EDITED"));
        switch (c.arrival) {
        case Arrival::Answer:
            // The answer is laid over while the sheet is open and brings ten captions more.
            awaitTask(state()->initializeCaptions());
            ASSERT_EQ(state()->captionSegments().size(), c.stored + 10);
            break;
        case Arrival::Translation:
            // A translation arrives and shows instead of the original.
            ASSERT_TRUE(state()->applyTranslationResult(translationSaying(QStringLiteral("fr")), QStringLiteral("fr")));
            ASSERT_FALSE(state()->showingOriginal());
            break;
        case Arrival::Regrouping:
            state()->updateWordsPerSegment(3); // the six words become two captions
            break;
        }
        // Before Apply, the caption with words w30 to w32 stands where the case expects.
        ASSERT_EQ(state()->originalSegments().at(c.editedAt).text(), QStringLiteral("w30 w31 w32"));
        // Pending sends finish first, so the save counted next is the edit's.
        ASSERT_TRUE(waitUntil(state()->captionSendsIdle()));
        const size_t savesBefore = saves().size();
        sheet->findChild<QAbstractButton *>(QStringLiteral("captionEditApply"))->click();

        // The edit lands on the caption where it now stands, among the original captions,
        // whichever version shows.
        EXPECT_EQ(state()->originalSegments().at(c.editedAt).text(), QStringLiteral("EDITED w31 w32"));
        EXPECT_EQ(m_frame->findChild<SnackBar *>(), nullptr) << "nothing to tell";
        // The stored record holds the edit at the same place.
        const QList<CaptionSegment> kept = StoredEditorState::decodeSegments(storedStates(key).at(0).captionSegmentsJson);
        ASSERT_GT(kept.size(), c.editedAt);
        EXPECT_EQ(kept.at(c.editedAt).text(), QStringLiteral("EDITED w31 w32"));
        // Sent as the original, whichever version shows.
        ASSERT_TRUE(waitUntil([&] { return saves().size() > savesBefore; }));
        const Json sent = saves().back();
        // The save carries correctedSentences with the edited word.
        EXPECT_TRUE(sent.contains("correctedSentences"));
        EXPECT_NE(sent.dump().find("EDITED"), std::string::npos);
        ASSERT_TRUE(waitUntil(state()->captionSendsIdle()));
    }
}

TEST_F(EditorSheetsTest, AnEditOfACaptionThatNoLongerExistsIsNotAppliedAndTheUserIsTold)
{
    struct Case
    {
        const char *what;
        Arrival arrival;
        const char *language;
        QString notice;
    };
    const Case cases[] = {
        {"a regrouping splits its words", Arrival::Regrouping, "en",
         QStringLiteral("This caption changed while you were editing it, so your edit was not applied. "
                        "Please edit it again.")},
        {"a new translation replaces the one being edited", Arrival::Translation, "fa",
         QStringLiteral("این زیرنویس هنگام ویرایش شما تغییر کرد و ویرایش شما اعمال نشد. "
                        "لطفاً دوباره آن را ویرایش کنید.")},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString key = QStringLiteral("k%1").arg(++number);
        // Six words, which group into two captions of three.
        answerStatus(key, Json{{"generatedCaption", wordList(talk(6))}});
        open(key, QString::fromLatin1(c.language));
        awaitTask(state()->initializeCaptions());
        if (c.arrival == Arrival::Translation) {
            // In the translation case a first translation shows before the sheet opens.
            ASSERT_TRUE(state()->applyTranslationResult(translationSaying(QStringLiteral("t")), QStringLiteral("fr")));
        }
        m_page->openCaptionEditSheet(1);
        auto *sheet = m_frame->findChild<CaptionEditBottomSheet *>();
        ASSERT_NE(sheet, nullptr);
        QTest::keyClicks(sheet->wordFields()[0], QStringLiteral("zzz"));
        if (c.arrival == Arrival::Translation) {
            // A second translation replaces the one the sheet was opened on.
            ASSERT_TRUE(state()->applyTranslationResult(translationSaying(QStringLiteral("u")), QStringLiteral("fr")));
        } else {
            // Regrouping by two splits caption 1's words.
            state()->updateWordsPerSegment(2);
        }
        const QStringList before = texts(state()->captionSegments());
        const QStringList originalBefore = texts(state()->originalSegments());
        sheet->findChild<QAbstractButton *>(QStringLiteral("captionEditApply"))->click();

        // Neither the shown nor the original captions change.
        EXPECT_EQ(texts(state()->captionSegments()), before);
        EXPECT_EQ(texts(state()->originalSegments()), originalBefore);
        auto *snack = m_frame->findChild<SnackBar *>();
        ASSERT_NE(snack, nullptr);
        // The notice is in the frame's language.
        EXPECT_EQ(snack->message(), c.notice);
    }
}

TEST_F(EditorSheetsTest, TheInspectorOfAPageNeverShownIsCompletedAll)
{
    // Its sections wait for the page's first picture, which a hidden page never paints.
    m_frame = std::make_unique<QWidget>();
    AppLocalizations::setFrameLanguage(m_frame.get(), QStringLiteral("en"));
    m_page = new VideoEditorPage(keyed(QStringLiteral("hidden")), services(), m_frame.get());
    ASSERT_NE(sheets(), nullptr);
    // The sections still all arrive within the patience.
    EXPECT_TRUE(QTest::qWaitFor([this] { return sheets()->isComplete(); }, kPatienceMs));
    EXPECT_FALSE(m_page->isVisible());
}

TEST_F(EditorSheetsTest, TheKeyboardReachesTheInspectorThenTheControlWhicheverLanguage)
{
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        open(QStringLiteral("k"), language);
        // Tab from the translate button reaches the bottom save button first.
        QStringList want{QStringLiteral("editorSaveButton")};
        // The inspector's visible widgets that take Tab follow, in the order findChildren lists
        // them.
        for (const QWidget *widget : inspector()->findChildren<QWidget *>()) {
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible())
                want << widget->objectName();
        }
        // Then come the words control, the toolbar's back and save, the play button and the
        // timeline, and last the translate button itself, closing the loop.
        want << QStringLiteral("wordsPerSegmentControl") << QStringLiteral("editorBackButton")
             << QStringLiteral("editorToolbarSaveButton") << QStringLiteral("editorPlayButton")
             << QStringLiteral("captionTimeline") << QStringLiteral("editorTranslateButton");
        QStringList reached;
        // Walks the focus chain from the translate button, keeping only widgets that take Tab and
        // are visible and enabled.
        QWidget *widget = m_page->translateButton();
        do {
            widget = widget->nextInFocusChain();
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled())
                reached << widget->objectName();
        } while (widget != m_page->translateButton() && reached.size() <= want.size());
        // The same order holds in both languages.
        EXPECT_EQ(reached, want) << language.toStdString();
    }
}

} // namespace
} // namespace quillet::test
