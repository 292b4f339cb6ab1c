#pragma once

#include "core/services/render/custom_caption_font.h"

#include <QCoroTask>

#include <optional>

class QWidget;

namespace quillet {

class AppLocalizations;

// The editor's side of "upload font": lets the user pick a font file and loads it. A file that
// cannot be loaded shows the font message at the foot of the editor. Answers the loaded font,
// or none when the user cancelled, loading failed or the editor is gone meanwhile.
class CustomFontUpload
{
public:
    static QCoro::Task<std::optional<CustomCaptionFont>> run(QWidget *editor, const AppLocalizations &texts);
};

} // namespace quillet
