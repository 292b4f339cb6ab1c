#pragma once

#include "presentation/theme/app_theme.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <Qt>

namespace quillet {

// The application's line icons, drawn in one colour at any size.
class LineIcons
{
public:
    enum class Kind {
        Back, Download, Translate, Play, Pause, Camera, Pencil, Eye, EyeOff,
        Info, Error, NoNetwork, Reload, Support,
        // These two point to the end of a line: rightwards as drawn, mirrored for right to left.
        Chevron, Send,
    };

    static QPixmap pixmap(Kind kind, int size, const QColor &color = AppTheme::color(AppTheme::Color::Text), qreal devicePixelRatio = 1.0);
    // The icon as seen in a layout running in direction: mirrored from left to right when the
    // layout runs right to left.
    static QPixmap pixmap(Kind kind, Qt::LayoutDirection direction, int size, const QColor &color,
                          qreal devicePixelRatio = 1.0);
    static QIcon icon(Kind kind, int size, const QColor &color = AppTheme::color(AppTheme::Color::Text));
    static QIcon icon(Kind kind, Qt::LayoutDirection direction, int size, const QColor &color = AppTheme::color(AppTheme::Color::Text));
    // The back arrow pointing to where the previous screen lies: leftwards, or rightwards in a
    // right-to-left layout.
    static QIcon backIcon(Qt::LayoutDirection direction, int size, const QColor &color = AppTheme::color(AppTheme::Color::Text));
};

} // namespace quillet
