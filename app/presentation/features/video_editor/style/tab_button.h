#pragma once

#include "presentation/features/video_editor/style/selectable_button.h"

namespace quillet {

// One of the colour tabs (text, active word, background): a rounded key filled with the accent
// while selected, its name wrapped to its width.
class TabButton : public SelectableButton
{
public:
    TabButton(const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace quillet
