/*
 * Pictures the translation chooser, the save dialogs and the rendering overlay in each tour
 * language, each over a plain label that takes the editor's place. The dialogs are opened on that
 * label after it is shown, so they sit over it in the grab, and are closed before their frame is
 * destroyed. The overlay is pictured in six stages, each filling its own RenderState before it is
 * applied.
 */
#include "tour_frame.h"

#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/render/rendering_overlay.h"
#include "presentation/features/video_editor/render/save_dialog.h"
#include "presentation/features/video_editor/translation/translation_modal.h"

#include <QLabel>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::TourFrame;

namespace {

// A stand-in for the editor under the chooser, dialogs and overlay.
QWidget *backdrop()
{
    // A large grey word on a dark grey fill; through the frame's zero-margin layout it covers the
    // whole frame.
    auto *page = new QLabel(QStringLiteral("Quillet"));
    page->setAlignment(Qt::AlignCenter);
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
    palette.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
    page->setPalette(palette);
    QFont font = page->font();
    font.setPixelSize(64);
    page->setFont(font);
    return page;
}

TranslationModal::Actions noActions()
{
    TranslationModal::Actions actions;
    // Translating completes at once; every other action keeps its default.
    actions.onTranslate = [](QString, QString) -> QCoro::Task<void> { co_return; };
    return actions;
}

} // namespace

TEST(ScreenTour, TranslationChooser)
{
    for (const QString &language : test::kTourLanguages) {
        {
            // The inner block destroys this frame and its page before the second frame for the
            // same language is made.
            TourFrame tour(language);
            QWidget *page = backdrop();
            tour.show(page);
            // An empty list of existing translations gives the chooser in its plain state.
            TranslationModal *modal = TranslationModal::open(page, {}, false, noActions());
            EXPECT_TRUE(tour.save(QStringLiteral("translation-chooser")));
            // Closed while its page still exists, before the block's frame is destroyed.
            modal->close();
        }
        TourFrame tour(language);
        QWidget *page = backdrop();
        tour.show(page);
        // With one existing translation, the item at index 1 is selected so the picture shows a
        // chosen row.
        TranslationModal *modal = TranslationModal::open(page, {QStringLiteral("es")}, false, noActions());
        modal->selectItem(1);
        EXPECT_TRUE(tour.save(QStringLiteral("translation-chooser-existing")));
        modal->close();
    }
}

TEST(ScreenTour, SaveDialogs)
{
    for (const QString &language : test::kTourLanguages) {
        // Two durations for two dialog variants: 100 seconds gives the confirmation, 400 seconds
        // the too-long notice.
        for (const auto &[name, seconds] : {std::pair{"save-confirmation", 100.0}, std::pair{"save-too-long", 400.0}}) {
            TourFrame tour(language);
            QWidget *page = backdrop();
            tour.show(page);
            // The callback does nothing; only the dialog's look is pictured.
            SaveDialog *dialog = SaveDialog::show(page, SaveEstimate::forDuration(seconds, {}), [] {});
            EXPECT_TRUE(tour.save(QString::fromLatin1(name)));
            dialog->close();
        }
    }
}

TEST(ScreenTour, RenderingOverlay)
{
    struct Stage
    {
        const char *name;
        std::function<void(RenderState &, const AppLocalizations &)> set;
    };
    // Each stage starts from a fresh state with isRendering set and fills in only its own fields;
    // preparing fills in none.
    const Stage stages[] = {
        {"rendering-preparing", [](RenderState &, const AppLocalizations &) {}},
        {"rendering-downloading", [](RenderState &s, const AppLocalizations &) { s.isDownloadingVideo = true; s.downloadProgress = 0.4; }},
        {"rendering-compositing", [](RenderState &s, const AppLocalizations &) { s.isCompositing = true; s.compositeProgress = 0.65; }},
        {"rendering-saving", [](RenderState &s, const AppLocalizations &) { s.isSaving = true; s.compositeProgress = 1.0; }},
        {"rendering-success", [](RenderState &s, const AppLocalizations &t) { s.renderSuccessMessage = t.videoSavedSuccessfully(); }},
        {"rendering-error", [](RenderState &s, const AppLocalizations &t) {
             // The error text is the localized prefix followed by a fixed message, so both
             // languages show the same detail.
             s.renderError = t.renderErrorPrefix() + QStringLiteral(": Output video was not created");
         }},
    };
    for (const QString &language : test::kTourLanguages) {
        for (const Stage &stage : stages) {
            TourFrame tour(language);
            QWidget *page = backdrop();
            tour.show(page);
            // A child of the backdrop, so it is drawn over it and destroyed with the page.
            auto *overlay = new RenderingOverlay(page);
            RenderState state;
            state.isRendering = true;
            // The stage's fields are set on the local state first; the overlay only sees them once
            // the whole state is applied.
            stage.set(state, lookupAppLocalizations(language));
            overlay->setState(state);
            overlay->show();
            overlay->backdropFade()->setCurrentTime(RenderingOverlay::kBackdropFadeMs); // as it stays once shown
            EXPECT_TRUE(tour.save(QString::fromLatin1(stage.name)));
        }
    }
}
