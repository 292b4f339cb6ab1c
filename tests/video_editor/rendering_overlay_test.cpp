// The rendering overlay: which panel a render state shows and how its bar fills.
#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/render/animated_gif.h"
#include "presentation/features/video_editor/render/render_progress_bar.h"
#include "presentation/features/video_editor/render/rendering_overlay.h"
#include "presentation/theme/app_theme.h"
#include "support/layer_keyboard.h"

#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace quillet;

namespace {

class RenderingOverlayTest : public ::testing::Test
{
protected:
    RenderingOverlay *overlayIn(const QString &language)
    {
        AppLocalizations::setFrameLanguage(&m_editor, language);
        m_editor.resize(1280, 800);
        m_editor.show();
        auto *overlay = new RenderingOverlay(&m_editor);
        overlay->show();
        return overlay;
    }

    QWidget m_editor;
};

RenderState rendering()
{
    RenderState s;
    s.isRendering = true;
    return s;
}

} // namespace

// The fixture's editor is 1280x800 here, so every panel's card has room and the width check below
// tests only the card's own cap.
TEST_F(RenderingOverlayTest, showsTheStageOrOutcomeThatComesFirst)
{
    RenderingOverlay *overlay = overlayIn(QStringLiteral("en"));
    // Each case holds a change applied on top of rendering(), the panel it should give, the text
    // of the label that panel uses, and whether the bar, animation, note and Close button are
    // visible.
    struct Case
    {
        const char *name;
        std::function<void(RenderState &)> set;
        RenderingOverlay::Panel panel;
        const char *text;
        bool bar, animation, note, close;
    };
    // Several cases set more than one flag, which pins the precedence: downloading beats
    // compositing, compositing beats saving, and an error beats a success message and a running
    // stage together. In the saving case compositeProgress is 1.0, and no bar is shown. The error
    // text carries markup, so the PlainText check below has something to catch.
    const Case cases[] = {
        {"preparing", [](RenderState &) {}, RenderingOverlay::Panel::Preparing, "Preparing...", true, false, false, false},
        {"downloading", [](RenderState &s) { s.isDownloadingVideo = true; s.isCompositing = true; },
         RenderingOverlay::Panel::Downloading, "Downloading video...", true, false, false, false},
        {"compositing", [](RenderState &s) { s.isCompositing = true; s.isSaving = true; },
         RenderingOverlay::Panel::Compositing, "Compositing video...", true, true, true, false},
        {"saving, composition complete", [](RenderState &s) { s.isSaving = true; s.compositeProgress = 1.0; },
         RenderingOverlay::Panel::Saving, "Saving video...", false, true, false, false},
        {"success", [](RenderState &s) { s.renderSuccessMessage = QStringLiteral("Video saved successfully"); },
         RenderingOverlay::Panel::Success, "Video saved successfully", false, false, false, true},
        {"error and success", [](RenderState &s) {
             s.renderSuccessMessage = QStringLiteral("Video saved successfully");
             s.renderError = QStringLiteral("Error rendering video: <b>disk full</b>");
             s.isCompositing = true;
         },
         RenderingOverlay::Panel::Error, "Error rendering video: <b>disk full</b>", false, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from rendering(), so no flag from an earlier case carries over
        // into the next one.
        RenderState s = rendering();
        c.set(s);
        overlay->setState(s);
        EXPECT_EQ(overlay->panel(), c.panel);
        // Error and Success put their text in messageLabel. Every stage panel uses stageLabel.
        const bool outcome = c.panel == RenderingOverlay::Panel::Error || c.panel == RenderingOverlay::Panel::Success;
        QLabel *shown = outcome ? overlay->messageLabel() : overlay->stageLabel();
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->text(), QString::fromUtf8(c.text));
        // With PlainText, "<b>disk full</b>" is shown as those characters rather than as bold.
        EXPECT_EQ(shown->textFormat(), Qt::PlainText);
        EXPECT_EQ(overlay->progressBar()->isVisible(), c.bar);
        EXPECT_EQ(overlay->animation()->isVisible(), c.animation);
        EXPECT_EQ(overlay->noteLabel()->isVisible(), c.note);
        EXPECT_EQ(overlay->closeButton()->isVisible(), c.close);
        // The title appears on the Error panel only, not on Success.
        EXPECT_EQ(overlay->titleLabel()->isVisible(), c.panel == RenderingOverlay::Panel::Error);
        EXPECT_LE(overlay->card()->width(), RenderingOverlay::kCardMaxWidth);
    }
}

TEST_F(RenderingOverlayTest, theBarFillsByTheClampedValue)
{
    RenderingOverlay *overlay = overlayIn(QStringLiteral("en"));
    RenderProgressBar *bar = overlay->progressBar();
    RenderState s = rendering();
    s.isCompositing = true;
    // The fillable track is the bar minus kGlowMargin on each side. For a 300-pixel track, 1.5
    // gives 300, -0.2 gives 0, 0.5 gives 150 and NaN gives 0.
    const int track = bar->width() - 2 * RenderProgressBar::kGlowMargin;
    // The track must be wider than 100 so that the ±1 tolerance stays small next to the fractions
    // checked.
    ASSERT_GT(track, 100);
    // Half of an odd track is rounded up here, and the tolerance of 1 accepts either rounding.
    for (const auto &[value, expected] : {std::pair{1.5, track}, std::pair{-0.2, 0}, std::pair{0.5, (track + 1) / 2},
                                          std::pair{std::nan(""), 0}}) {
        SCOPED_TRACE(value);
        s.compositeProgress = value;
        overlay->setState(s);
        EXPECT_NEAR(bar->fillWidth(), expected, 1);
        // Painting must still yield an image for every value, including NaN.
        EXPECT_FALSE(bar->grab().isNull());
    }
    // Downloading shows the download's own fraction.
    s.isDownloadingVideo = true;
    // compositeProgress still holds NaN from the last loop step. A quarter fill can therefore only
    // come from downloadProgress.
    s.downloadProgress = 0.25;
    overlay->setState(s);
    EXPECT_NEAR(bar->fillWidth(), track / 4, 1);
}

TEST_F(RenderingOverlayTest, followsTheLanguageAndClosesOnlyFromItsOutcomePanels)
{
    // Each language brings the layout direction and the Close label it should produce. Persian
    // turns the overlay right to left.
    for (const auto &[language, direction, close] :
         {std::tuple{"fa", Qt::RightToLeft, "بستن"}, std::tuple{"en", Qt::LeftToRight, "Close"}}) {
        RenderingOverlay *overlay = overlayIn(QString::fromLatin1(language));
        EXPECT_EQ(overlay->layoutDirection(), direction);
        EXPECT_EQ(overlay->card()->layoutDirection(), direction);
        // A quarter-full bar is filled at its leading edge only.
        RenderState quarter = rendering();
        quarter.isCompositing = true;
        quarter.compositeProgress = 0.25;
        overlay->setState(quarter);
        const QImage bar = overlay->progressBar()->grab().toImage();
        const int middle = bar.height() / 2;
        const bool rightToLeft = direction == Qt::RightToLeft;
        // Pixels are sampled six in from the glow margin at each end, at mid height. The leading
        // end (the right one in RTL) must be strongly saturated as the fill, and the trailing end
        // nearly grey as the empty track.
        const QColor nearLeft = bar.pixelColor(RenderProgressBar::kGlowMargin + 6, middle);
        const QColor nearRight = bar.pixelColor(bar.width() - RenderProgressBar::kGlowMargin - 6, middle);
        EXPECT_GT((rightToLeft ? nearRight : nearLeft).saturation(), 100) << language;
        EXPECT_LT((rightToLeft ? nearLeft : nearRight).saturation(), 30) << language;
        // The spy exists before the error state is set, so an emission from setState itself would
        // also be counted. Exactly one is expected, from the click.
        QSignalSpy closing(overlay, &RenderingOverlay::closeRequested);
        RenderState s = rendering();
        s.renderError = QStringLiteral("x");
        overlay->setState(s);
        EXPECT_EQ(overlay->closeButton()->text(), QString::fromUtf8(close));
        QTest::mouseClick(overlay->closeButton(), Qt::LeftButton);
        EXPECT_EQ(closing.count(), 1);
        // The overlay is deleted in each round so the next language gets its own overlay rather
        // than one stacked over the last.
        delete overlay;
    }
}

TEST_F(RenderingOverlayTest, aLongErrorScrollsInsideTheCardAndCloseKeepsItsSize)
{
    RenderingOverlay *overlay = overlayIn(QStringLiteral("en"));
    // The editor shrinks after the overlay exists, so the 200-line output is far taller than the
    // room the card has.
    m_editor.resize(900, 500);
    QStringList output;
    for (int line = 1; line <= 200; ++line)
        output << QStringLiteral("frame=%1 fps=30 q=28.0 size=1024kB time=00:00:%1 bitrate=800kbits/s").arg(line);
    for (const QString &error : {QStringLiteral("Error rendering video: disk full"), output.join(QLatin1Char('\n'))}) {
        RenderState s = rendering();
        s.renderError = error;
        overlay->setState(s);
        // Pending layout and resize events run first so the geometry read next is current.
        QApplication::processEvents();
        const QRect card = overlay->card()->geometry();
        // The card must leave at least 48 pixels of the overlay's height unused.
        EXPECT_LE(card.height(), overlay->height() - 48);
        // The button's rectangle is mapped into the overlay's coordinates, the ones the card's
        // geometry is compared in.
        const QRect close(overlay->closeButton()->mapTo(overlay, QPoint(0, 0)), overlay->closeButton()->size());
        EXPECT_TRUE(card.contains(close)) << "Close cut off by the card";
        // Close keeps at least its size hint's height, so it is not squashed to fit the card.
        EXPECT_GE(close.height(), overlay->closeButton()->sizeHint().height());
        const QRect title(overlay->titleLabel()->mapTo(overlay, QPoint(0, 0)), overlay->titleLabel()->size());
        EXPECT_TRUE(card.contains(title));
        // The title is tall enough for its wrapped text at its actual width.
        EXPECT_GE(title.height(), overlay->titleLabel()->heightForWidth(title.width()));

        // The whole message can be read: what the card does not show scrolls into view.
        auto *area = qobject_cast<QScrollArea *>(overlay->messageLabel()->parentWidget()->parentWidget());
        ASSERT_NE(area, nullptr);
        // The short error is 32 characters and the joined output runs to thousands, so 200
        // separates the two cases.
        const bool isLong = error.size() > 200;
        EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, isLong);
        // The label is never cut short: it keeps its full height for its width, and the rest is
        // reached by scrolling.
        EXPECT_GE(overlay->messageLabel()->height(), overlay->messageLabel()->heightForWidth(overlay->messageLabel()->width()));
    }
    delete overlay;
}

TEST_F(RenderingOverlayTest, theLayerFadesInOver200MsWhateverTheStateDoesMeanwhile)
{
    // A white background lets the backdrop's alpha be read back from the red channel of one pixel.
    m_editor.setStyleSheet(QStringLiteral("background: white;"));
    RenderingOverlay *overlay = overlayIn(QStringLiteral("en"));
    QVariantAnimation *fade = overlay->backdropFade();
    // The fade is already running from the show in overlayIn, with no call from the test.
    ASSERT_EQ(fade->state(), QAbstractAnimation::Running);
    EXPECT_EQ(fade->duration(), 200);
    // White under black at alpha a: 255 - a, in a corner the card does not cover.
    const auto corner = [this] { return m_editor.grab().toImage().pixelColor(4, 4); };
    RenderState s = rendering();
    // Alpha goes 0 at the start, 108 halfway and 217 at 200 ms. 108 is half of 217 rounded down,
    // and 217 is the final backdrop alpha that the check at the end compares against
    // kBackdropColour.
    for (const auto &[ms, alpha] : {std::pair{0, 0}, std::pair{100, 108}, std::pair{200, 217}}) {
        SCOPED_TRACE(ms);
        fade->setCurrentTime(ms);
        s.isCompositing = ms > 0; // a new stage in the middle leaves the fade where it is
        overlay->setState(s);
        EXPECT_NEAR(overlay->backdropColour().alpha(), alpha, 1);
        EXPECT_EQ(overlay->backdropColour().rgb(), qRgb(0, 0, 0));
        // The tolerance of 2 allows rounding in the blend as well as in the alpha.
        EXPECT_NEAR(corner().red(), 255 - alpha, 2);
    }
    // Setting the time to 200, the full duration, ends the animation.
    EXPECT_EQ(fade->state(), QAbstractAnimation::Stopped);
    // Shown again (the window restored), the layer stays as it is.
    overlay->hide();
    overlay->show();
    // Hiding and showing again does not restart the fade.
    EXPECT_EQ(fade->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(overlay->backdropColour(), RenderingOverlay::kBackdropColour);
}

TEST_F(RenderingOverlayTest, theAnimationMovesOnlyWhileAnOverlayShowsIt)
{
    RenderingOverlay *overlay = overlayIn(QStringLiteral("en"));
    // A QPointer lets the test see whether the movie is deleted along with its overlay. It must
    // not be.
    const QPointer<QMovie> movie = overlay->animation()->movie();
    ASSERT_TRUE(movie);
    RenderState compositing = rendering();
    compositing.isCompositing = true;
    RenderState saved = rendering();
    saved.renderSuccessMessage = QStringLiteral("Video saved successfully");
    overlay->setState(compositing);
    EXPECT_EQ(movie->state(), QMovie::Running);
    overlay->setState(saved);
    EXPECT_NE(movie->state(), QMovie::Running) << "the outcome panel shows no animation";
    overlay->setState(compositing);
    EXPECT_EQ(movie->state(), QMovie::Running);
    // The render over and its overlay gone, nothing wakes the program for the animation.
    delete overlay;
    // The movie outlives the overlay that showed it, yet it stops once that overlay is gone.
    ASSERT_TRUE(movie);
    EXPECT_NE(movie->state(), QMovie::Running);

    // The next render shows the same animation moving on.
    overlay = overlayIn(QStringLiteral("en"));
    overlay->setState(compositing);
    // The new overlay shows the same QMovie object as the first one did.
    EXPECT_EQ(overlay->animation()->movie(), movie);
    EXPECT_EQ(movie->state(), QMovie::Running);
    delete overlay;
}

TEST_F(RenderingOverlayTest, anOutcomePanelOpensWithCloseFocusedSoEnterClosesIt)
{
    RenderState saved = rendering();
    saved.renderSuccessMessage = QStringLiteral("Video saved successfully");
    RenderState failed = rendering();
    failed.renderError = QStringLiteral("Error rendering video: disk full");
    // A failure's whole output scrolls, which makes its message a stop of Tab's as well.
    RenderState failedAtLength = rendering();
    // The line is repeated 200 times, far past the length at which the message starts to scroll.
    failedAtLength.renderError = QStringLiteral("frame= 1 fps=0.0 q=0.0 size= 0kB time=00:00:00.00\n").repeated(200);
    const struct
    {
        const char *name;
        RenderState outcome;
        bool comesWhileShown; // else the overlay is first shown on its outcome
    } cases[] = {
        {"saved after the progress", saved, true},
        {"failed after the progress", failed, true},
        {"failed at length after the progress", failedAtLength, true},
        {"shown saved", saved, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The editor, themed as the application is, with the keyboard on one of its buttons.
        QWidget editor;
        AppTheme::applyDark(&editor);
        AppLocalizations::setFrameLanguage(&editor, QStringLiteral("en"));
        editor.resize(900, 600);
        auto *editorButton = new QPushButton(QStringLiteral("Save"), &editor);
        editor.show();
        QApplication::setActiveWindow(&editor);
        // The window must be active before focus and key presses can land in it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        editorButton->setFocus();

        auto *overlay = new RenderingOverlay(&editor);
        // In this path the overlay is first shown on a progress panel and then switched. Otherwise
        // its first show is already on the outcome.
        if (c.comesWhileShown) {
            RenderState compositing = rendering();
            compositing.isCompositing = true;
            overlay->setState(compositing);
            overlay->show();
            QApplication::processEvents();
        }
        overlay->setState(c.outcome);
        overlay->show();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), overlay->closeButton());
        QSignalSpy closing(overlay, &RenderingOverlay::closeRequested);
        // Return is pressed in the editor window and should reach the focused Close button, which
        // emits closeRequested once.
        test::pressInWindow(&editor, Qt::Key_Return);
        EXPECT_EQ(closing.count(), 1);

        // The same outcome told again leaves the focus where the user has put it.
        overlay->setFocus();
        overlay->setState(c.outcome);
        EXPECT_EQ(QApplication::focusWidget(), overlay);
    }
}
