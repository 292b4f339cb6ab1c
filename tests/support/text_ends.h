#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include <cstdlib>

namespace quillet::test {

// Which end of a line of drawn text an ellipsis sits at, or which way a chevron points: its three dots sit low on the base
// line, while the letters of the texts the tests draw stand tall (capitals, or Persian letters
// such as alef, lam and kaf).
enum class TextEnd { Left, Right, Neither };

inline const char *toString(TextEnd end)
{
    return end == TextEnd::Left ? "left" : end == TextEnd::Right ? "right" : "neither";
}

// Pixels of area that differ from its top left pixel by more than tolerance in grey level.
inline bool isInk(const QImage &picture, const QRect &area, int x, int y, int tolerance = 60)
{
    return std::abs(qGray(picture.pixel(x, y)) - qGray(picture.pixel(area.topLeft()))) > tolerance;
}

// The rows of area holding ink, one rectangle (the ink's bounds) per run of inked rows.
inline QList<QRect> inkLines(const QImage &picture, const QRect &area)
{
    QList<QRect> lines;
    QRect current;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRect row;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isInk(picture, area, x, y))
                row |= QRect(x, y, 1, 1);
        }
        if (row.isEmpty() && !current.isEmpty()) {
            lines << current;
            current = {};
        }
        current |= row;
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

// The end of the one line of text in area whose outermost ink stays in the lower part of the
// line's height.
inline TextEnd ellipsisEnd(const QImage &picture, const QRect &area)
{
    const QList<QRect> lines = inkLines(picture, area);
    if (lines.isEmpty())
        return TextEnd::Neither;
    const QRect ink = lines.first() | lines.last();
    const int band = std::max(2, ink.height() / 4);
    const auto lowAt = [&](int from, int to) {
        for (int x = from; x <= to; ++x) {
            for (int y = ink.top(); y < ink.top() + ink.height() * 3 / 5; ++y) {
                if (isInk(picture, area, x, y))
                    return false;
            }
        }
        return true;
    };
    const bool left = lowAt(ink.left(), ink.left() + band - 1);
    const bool right = lowAt(ink.right() - band + 1, ink.right());
    if (left == right)
        return TextEnd::Neither;
    return left ? TextEnd::Left : TextEnd::Right;
}

// The side a chevron drawn in picture points to: the side whose outermost inked column has ink
// only around the middle of the chevron's height.
inline TextEnd chevronTip(const QImage &picture)
{
    QRect ink;
    for (const QRect &line : inkLines(picture, picture.rect()))
        ink |= line;
    if (ink.isEmpty())
        return TextEnd::Neither;
    const auto onlyMiddle = [&](int x) {
        for (int y = ink.top(); y <= ink.bottom(); ++y) {
            if (isInk(picture, picture.rect(), x, y) && std::abs(y - ink.center().y()) > 2)
                return false;
        }
        return true;
    };
    const bool left = onlyMiddle(ink.left());
    const bool right = onlyMiddle(ink.right());
    if (left == right)
        return TextEnd::Neither;
    return left ? TextEnd::Left : TextEnd::Right;
}

} // namespace quillet::test
