/*
 * Finds labels and buttons under a widget whose picture equals, pixel for pixel, one of the
 * current style's standard icons drawn at the same size and device pixel ratio. Each one is named
 * by its object name or, when it has none, by its class and nearest named ancestor.
 */
#include "support/stock_icons.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStyle>

namespace quillet::test {

namespace {

QImage comparable(const QPixmap &pixmap)
{
    // Both sides are brought to one pixel format so QImage equality compares pixels, not how each
    // pixmap is stored.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool isStock(const QWidget *widget, const QPixmap &picture)
{
    if (picture.isNull())
        return false;
    const QImage shown = comparable(picture);
    const QSize size = picture.deviceIndependentSize().toSize();
    // Every StandardPixmap from SP_TitleBarMenuButton through SP_LineEditClearButton is tried; a
    // style lacking one gives a null icon, which is skipped.
    for (int icon = QStyle::SP_TitleBarMenuButton; icon <= int(QStyle::SP_LineEditClearButton); ++icon) {
        const QIcon stock = widget->style()->standardIcon(QStyle::StandardPixmap(icon), nullptr, widget);
        if (!stock.isNull() && comparable(stock.pixmap(size, picture.devicePixelRatio())) == shown)
            return true;
    }
    return false;
}

QString nameOf(const QWidget *widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    // An unnamed picture is known by the nearest named widget around it.
    const QWidget *named = widget->parentWidget();
    while (named && named->objectName().isEmpty())
        named = named->parentWidget();
    // For example, an unnamed QLabel inside a widget named "toolbar" is reported as "QLabel in
    // toolbar".
    return QString::fromLatin1(widget->metaObject()->className())
           + (named ? QStringLiteral(" in ") + named->objectName() : QString());
}

} // namespace

QStringList stockIconsIn(const QWidget *root)
{
    QStringList found;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (isStock(label, label->pixmap()))
            found << nameOf(label);
    }
    for (const QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (!button->icon().isNull() && isStock(button, button->icon().pixmap(button->iconSize())))
            found << nameOf(button);
    }
    return found;
}

} // namespace quillet::test
