#pragma once

#include "presentation/features/video_editor/style/caption_font_catalogue.h"
#include "presentation/features/video_editor/style/selectable_button.h"

namespace quillet {

// One caption font: its name written in the font itself, in the name's own direction, with a
// badge for a font that is new.
class FontTile : public SelectableButton
{
public:
    FontTile(const CaptionFontEntry &entry, const QString &newBadge, QWidget *parent);
    const CaptionFontEntry &entry() const { return m_entry; }
    Qt::LayoutDirection textDirection() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    CaptionFontEntry m_entry;
    QString m_badge;
};

} // namespace quillet
