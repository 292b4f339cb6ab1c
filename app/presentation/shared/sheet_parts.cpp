#include "presentation/shared/sheet_parts.h"

#include "presentation/theme/app_theme.h"

#include <QFrame>

namespace quillet {

QFrame *hairLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::Divider)));
    return line;
}

QWidget *grabHandle(QWidget *parent)
{
    auto *handle = new QWidget(parent);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 2px;").arg(AppTheme::css(AppTheme::Color::Handle)));
    return handle;
}

} // namespace quillet
