#pragma once

#include "presentation/features/video_editor/style/selectable_button.h"

namespace quillet {

// The framed card that shows the selected tab's colour, its name and its hex code; pressing it
// opens the colour picker.
class ColorCard : public SelectableButton
{
public:
    explicit ColorCard(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace quillet
