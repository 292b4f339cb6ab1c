#pragma once

#include "presentation/features/video_editor/style/selectable_button.h"

#include <QRgb>

namespace quillet {

// One colour preset: its swatch, ringed and checked while chosen; a labelled cell writes the
// preset's name over the swatch.
class PresetCell : public SelectableButton
{
public:
    PresetCell(QRgb color, const QString &name, bool labelled, QWidget *parent);
    QRgb color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QRgb m_color;
    bool m_labelled;
};

} // namespace quillet
