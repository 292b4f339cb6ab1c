#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <Qt>

namespace quillet {

// The application's line icons, drawn in one colour at any size.
class LineIcons
{
public:
    enum class Kind { Back, Download, Translate, Play, Pause, Camera, Pencil, Eye, EyeOff };

    static QPixmap pixmap(Kind kind, int size, const QColor &color = Qt::white, qreal devicePixelRatio = 1.0);
    static QIcon icon(Kind kind, int size, const QColor &color = Qt::white);
    // The back arrow pointing to where the previous screen lies: leftwards, or rightwards in a
    // right-to-left layout.
    static QIcon backIcon(Qt::LayoutDirection direction, int size, const QColor &color = Qt::white);
};

} // namespace quillet
