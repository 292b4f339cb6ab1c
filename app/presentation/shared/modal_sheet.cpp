/*
 * Builds a bottom sheet on the window overlay. open makes the sheet around its content and shows
 * it. of walks up from any widget inside the sheet to find it. placePanel sets the panel's size
 * and places it, centred, at the foot of the overlay.
 */
#include "presentation/shared/modal_sheet.h"

#include "presentation/theme/app_theme.h"

#include <QVBoxLayout>

namespace quillet {

ModalSheet::ModalSheet(QWidget *host, QWidget *content, int maxWidth)
    : WindowOverlay(host)
    , m_content(content)
    , m_maxWidth(maxWidth)
{
    setObjectName(QStringLiteral("modalSheet"));
    panel()->setStyleSheet(QStringLiteral("#overlayPanel { background: %1; border-top-left-radius: %2px;"
                                          " border-top-right-radius: %2px; }")
                               .arg(AppTheme::css(AppTheme::Color::Dialog))
                               .arg(AppTheme::kSheetRadius));
    // The layout is parented to the panel, and adding content moves the content into the panel.
    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(content);
}

ModalSheet *ModalSheet::open(QWidget *host, QWidget *content, int maxWidth)
{
    auto *sheet = new ModalSheet(host, content, maxWidth);
    sheet->showOverlay();
    return sheet;
}

ModalSheet *ModalSheet::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *sheet = qobject_cast<ModalSheet *>(w))
            return sheet;
    }
    return nullptr;
}

void ModalSheet::placePanel()
{
    // Example: a 1000 by 400 overlay with the default 640 gives a panel 640 wide at x 180, at most
    // 360 high, resting on the bottom edge.
    const int width = qMin(m_maxWidth, this->width());
    const int height = qMin(panel()->sizeHint().height(), this->height() * 9 / 10);
    panel()->setGeometry((this->width() - width) / 2, this->height() - height, width, height);
}

} // namespace quillet
