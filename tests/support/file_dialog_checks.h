#pragma once

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include <cstdlib>

namespace quillet::test {

// Checks of the toolkit's own file dialog (the one shown where the desktop offers none): what a
// person would find covered or cut on it. Each returns one line per fault, none when it reads whole.

// The buttons of the dialog's button box (the accept button first), as they draw themselves: the
// icon's place is painted in a colour no style uses (for the picture only: the button gets its
// own icon back), and the text's ink is every other pixel that stands out from the button's fill.
// A fault when the icon has no clear gap (2 px) to the text, or the text's ink runs to the
// button's rounded ends. A button without icon or text is only checked for what it has.
inline QStringList coveredButtonLabels(QFileDialog *dialog)
{
    QStringList faults;
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    if (!box)
        return {QStringLiteral("no button box")};
    const auto isMarker = [](QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) > 200; };
    for (QAbstractButton *button : box->buttons()) {
        const QString name = button->text().remove(QLatin1Char('&'));
        const QIcon own = button->icon();
        if (!own.isNull()) {
            QPixmap marker(button->iconSize());
            marker.fill(QColor(255, 0, 255));
            button->setIcon(QIcon(marker));
        }
        const QImage picture = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        button->setIcon(own);
        // Inside the rounded ends (the theme's radius) the fill is the button's own.
        const int end = 8;
        const QRect area = picture.rect().adjusted(end, 0, -end, 0);
        const int fill = qGray(picture.pixel(picture.width() / 2, 2));
        QRect icon;
        QRect ink;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (isMarker(pixel))
                    icon |= QRect(x, y, 1, 1);
                else if (area.contains(x, y) && std::abs(qGray(pixel) - fill) > 60)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        if (!own.isNull() && icon.isEmpty())
            faults << name + QStringLiteral(": its icon is not drawn");
        if (ink.isEmpty()) {
            faults << name + QStringLiteral(": no text drawn");
            continue;
        }
        if (!icon.isEmpty()) {
            const int gap = icon.left() > ink.right() ? icon.left() - ink.right() - 1 : ink.left() - icon.right() - 1;
            if (gap < 2)
                faults << QStringLiteral("%1: its icon (x %2..%3) covers or touches its text (x %4..%5)")
                              .arg(name).arg(icon.left()).arg(icon.right()).arg(ink.left()).arg(ink.right());
        }
        if (ink.left() <= area.left() || ink.right() >= area.right())
            faults << QStringLiteral("%1: its text (x %2..%3) runs to the ends of the button (0..%4)")
                          .arg(name).arg(ink.left()).arg(ink.right()).arg(picture.width() - 1);
    }
    return faults;
}

// The side panel's entries that are not wholly inside the panel: each entry is as wide as its
// text and icon, and the panel shows it whole only when the entry's place lies inside the panel.
inline QStringList cutSidePanelEntries(QFileDialog *dialog)
{
    auto *panel = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
    if (!panel || !panel->model())
        return {QStringLiteral("no side panel")};
    QStringList faults;
    const QRect shown = panel->viewport()->rect();
    for (int row = 0; row < panel->model()->rowCount(); ++row) {
        const QModelIndex entry = panel->model()->index(row, 0);
        const QRect place = panel->visualRect(entry);
        const int needed = panel->sizeHintForIndex(entry).width();
        if (place.left() < shown.left() || place.right() > shown.right() || place.width() < needed)
            faults << QStringLiteral("%1: at x %2..%3 (needs %4) in a panel of 0..%5")
                          .arg(entry.data().toString())
                          .arg(place.left())
                          .arg(place.right())
                          .arg(needed)
                          .arg(shown.right());
    }
    return faults;
}

} // namespace quillet::test
