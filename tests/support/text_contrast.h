#pragma once

#include <QColor>

class QWidget;

namespace quillet::test {

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white).
double contrastRatio(const QColor &a, const QColor &b);

// How well a widget's text stands out from what is painted behind it, read from its window's
// pixels: the background is the colour that most of the widget's area shows, the text is the
// pixel that differs most from it.
double shownTextContrast(const QWidget *widget);

} // namespace quillet::test
