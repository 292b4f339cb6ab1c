#pragma once

#include "presentation/shared/window_overlay.h"

namespace quillet {

// A panel that rises from the foot of the window over a dimmed barrier. The content is owned by
// the sheet; it closes the sheet with ModalSheet::of(widget)->close(result).
class ModalSheet : public WindowOverlay
{
    Q_OBJECT
public:
    static ModalSheet *open(QWidget *host, QWidget *content, int maxWidth = 640);

    // The sheet that holds widget, or nullptr.
    static ModalSheet *of(QWidget *widget);

protected:
    void placePanel() override;

private:
    ModalSheet(QWidget *host, QWidget *content, int maxWidth);

    QWidget *m_content;
    int m_maxWidth;
};

} // namespace quillet
