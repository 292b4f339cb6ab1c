/*
 * Runs the font service's pick-and-load as a coroutine: an exception becomes the load-failed snack
 * bar and no font. If the editor was destroyed during the wait, no font comes back and nothing is
 * shown.
 */
#include "presentation/features/video_editor/style/custom_font_upload.h"

#include "core/services/render/custom_caption_font_service.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/snack_bar.h"

#include <QPointer>
#include <QWidget>

#include <exception>

namespace quillet {

QCoro::Task<std::optional<CustomCaptionFont>> CustomFontUpload::run(QWidget *editor, const AppLocalizations &texts)
{
    QPointer<QWidget> guard(editor);
    const QString failed = texts.styleFontLoadFailed();
    std::optional<CustomCaptionFont> font;
    bool failure = false;
    try {
        font = co_await CustomCaptionFontService::pickAndLoad();
    } catch (const std::exception &) {
        failure = true;
    }
    if (!guard)
        co_return std::nullopt;
    if (failure) {
        SnackBar::show(guard, failed);
        co_return std::nullopt;
    }
    co_return font;
}

} // namespace quillet
