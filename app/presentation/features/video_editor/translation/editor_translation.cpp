/*
 * Connects the video editor's Translate action to the language chooser and to the caption
 * repository's translation request. attach makes the object a child of the page and gives the page
 * a callback that opens the chooser. showTranslationModal checks captions and the tracking key,
 * then opens one chooser whose actions switch the page state or call translateCaptions. The page
 * and chooser are held through QPointer, and the callbacks capture guarded pointers, since either
 * may be gone when they run.
 */
#include "presentation/features/video_editor/translation/editor_translation.h"

#include "core/utils/caption_srt_utils.h"
#include "presentation/features/video_editor/editor_texts.h"
#include "presentation/features/video_editor/translation/translation_modal.h"
#include "presentation/features/video_editor/video_editor_page.h"

namespace quillet {

EditorTranslation::EditorTranslation(VideoEditorPage *page) : QObject(page), m_page(page)
{
}

EditorTranslation::~EditorTranslation()
{
    // The chooser covers the window, not only the editor: it goes with the editor.
    if (m_modal)
        m_modal->close();
}

EditorTranslation *EditorTranslation::attach(VideoEditorPage *page)
{
    auto *translation = new EditorTranslation(page);
    page->setTranslateAction([translation] { translation->showTranslationModal(); });
    return translation;
}

TranslationModal *EditorTranslation::modal() const
{
    return m_modal;
}

void EditorTranslation::showTranslationModal()
{
    VideoEditorPageState *state = m_page->state();
    const AppLocalizations &texts = editorTexts(m_page);
    if (state->captionSegments().isEmpty()) {
        m_page->showSnackBar(texts.translationNoCaptions());
        return;
    }
    const std::optional<QString> trackingKey = state->effectiveTrackingKey();
    if (!trackingKey) {
        m_page->showSnackBar(texts.translationNoTrackingKey());
        return;
    }
    // The checks above still run while a chooser is open, so missing captions or a missing key are
    // reported even then; otherwise a second press does nothing.
    if (m_modal && !m_modal->isClosed())
        return; // one chooser at a time
    QStringList existing;
    // A translation stored without a language code is passed as "translated", the code the chooser
    // turns into a generic entry, so it can still be switched to.
    if (state->translatedLanguageCode())
        existing << *state->translatedLanguageCode();
    else if (state->hasTranslation())
        existing << QStringLiteral("translated");

    TranslationModal::Actions actions;
    QPointer<VideoEditorPageState> guarded(state);
    actions.onSelectOriginal = [guarded] {
        if (guarded)
            guarded->switchToOriginalCaptions();
    };
    actions.onSelectExisting = [guarded](const QString &) {
        if (guarded)
            guarded->switchToTranslatedCaptions(); // the editor holds one translation
    };
    QPointer<EditorTranslation> self(this);
    // The key is copied by value into the callback, so the request uses the key checked here even
    // if the state changes before the user submits.
    const QString key = *trackingKey;
    actions.onTranslate = [self, key](QString name, QString code) -> QCoro::Task<void> {
        if (self)
            co_await self->translateCaptions(name, code, key);
    };
    m_modal = TranslationModal::open(m_page, existing, state->isTranslating(), std::move(actions));
}

QCoro::Task<void> EditorTranslation::translateCaptions(QString languageName, QString languageCode, QString trackingKey)
{
    QPointer<VideoEditorPage> page = m_page;
    if (!page)
        co_return;
    VideoEditorPageState *state = page->state();
    // A second request while one is running returns at once.
    if (state->isTranslating())
        co_return;
    const AppLocalizations &texts = editorTexts(page);
    // The original is translated, whichever version shows.
    const QList<CaptionSegment> &source =
        state->originalSegments().isEmpty() ? state->captionSegments() : state->originalSegments();
    // The SRT is built from the original segments when there are any, otherwise from the captions
    // shown. Blank output counts as having no captions.
    const QString srt = CaptionSrtUtils::buildSrtFromSegments(source);
    if (srt.trimmed().isEmpty()) {
        page->showSnackBar(texts.translationNoCaptions());
        co_return;
    }
    // Marked before the await, so a chooser opened meanwhile starts busy and a repeat call returns
    // early.
    state->setTranslating(true);
    const std::shared_ptr<CaptionRepository> repository = state->captionRepository();
    const Result<TranslateSrtData> result = co_await repository->translateSrt(srt, languageName, trackingKey);
    // The page may be destroyed during the await. It is checked again, and its state is re-read,
    // not taken from the pointer fetched before.
    if (!page)
        co_return;
    state = page->state();
    state->setTranslating(false);
    if (result.isError()) {
        const QString message = result.failure().message();
        // A failure without a message falls back to the generic failure text.
        page->showSnackBar(message.isEmpty() ? texts.translationFailed() : message);
        co_return;
    }
    // An answer without words is no translation: showing it would show nothing under the
    // translation's name and send later edits as edits of the translation.
    if (!state->applyTranslationResult(result.data(), languageCode)) {
        page->showSnackBar(texts.translationFailed());
        co_return;
    }
    page->showSnackBar(texts.translationSucceeded());
}

} // namespace quillet
