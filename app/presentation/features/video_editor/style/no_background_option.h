#pragma once

#include "presentation/features/video_editor/style/selectable_button.h"

namespace quillet {

// The choice of no caption background: outlined in the accent and checked at its trailing end
// while chosen.
class NoBackgroundOption : public SelectableButton
{
public:
    explicit NoBackgroundOption(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace quillet
