/*
 * Builds a themed box with an icon column and a vertical stack that receives texts through
 * addText.
 */
#include "presentation/features/video_processing/notice_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillet {

namespace {
constexpr int kIconSize = 22;
}

NoticeBox::NoticeBox(const QString &objectName, const AppTheme::BoxLook &look, LineIcons::Kind icon,
                     AppTheme::Color iconColour, QWidget *parent)
    : QWidget(parent), m_texts(new QVBoxLayout)
{
    AppTheme::styleBox(this, objectName, look);
    auto *iconLabel = new QLabel;
    // The icon is rendered once, at the widget's pixel ratio at construction time.
    iconLabel->setPixmap(LineIcons::pixmap(icon, kIconSize, AppTheme::color(iconColour), devicePixelRatioF()));
    auto *row = new QHBoxLayout(this);
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    // Stretch 1 gives the texts all width beside the top-aligned icon.
    row->addLayout(m_texts, 1);
}

void NoticeBox::addText(QWidget *text)
{
    m_texts->addWidget(text);
}

} // namespace quillet
