#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace quillet {

// The editor's line icons, drawn in one colour at any size.
class EditorIcons
{
public:
    enum class Kind { Back, Download, Translate, Play, Pause, Camera, Pencil, Eye, EyeOff };

    static QPixmap pixmap(Kind kind, int size, const QColor &color = Qt::white, qreal devicePixelRatio = 1.0);
    static QIcon icon(Kind kind, int size, const QColor &color = Qt::white);
};

} // namespace quillet
