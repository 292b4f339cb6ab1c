/*
 * Makes the small standard pieces of a sheet, each coloured from the theme: a divider line, a
 * close button wired to its sheet, and a grab handle.
 */
#include "presentation/shared/sheet_parts.h"

#include "presentation/shared/close_button.h"
#include "presentation/shared/modal_sheet.h"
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

CloseButton *sheetCloseButton(QWidget *content, const QString &objectName)
{
    auto *close = new CloseButton(CloseButton::Look::Disc, objectName, content);
    // The sheet is looked up at click time, not at creation, since content may not sit in a sheet
    // yet; with no sheet, the click does nothing.
    QObject::connect(close, &QPushButton::clicked, content, [content] {
        if (ModalSheet *sheet = ModalSheet::of(content))
            sheet->close();
    });
    return close;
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
