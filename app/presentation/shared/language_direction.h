#pragma once

#include <QString>
#include <Qt>

class QWidget;

namespace quillet {

// Persian screens are laid out right to left, every other language left to right.
class LanguageDirection
{
public:
    static Qt::LayoutDirection of(const QString &languageCode)
    {
        return languageCode == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight;
    }
    // The direction of the language in force where widget is shown (left to right outside a frame).
    static Qt::LayoutDirection at(const QWidget *widget);
    // The start edge of a layout in direction, for a text whose own script might run the other
    // way (a Latin name in a Persian screen).
    static Qt::Alignment startEdge(Qt::LayoutDirection direction)
    {
        return Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    }
};

} // namespace quillet
