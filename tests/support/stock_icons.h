#pragma once

#include <QStringList>

class QWidget;

namespace quillet::test {

// The labels and buttons under root, shown or not, whose picture or icon is one of the desktop
// style's stock icons, each named by its object name (or class).
QStringList stockIconsIn(const QWidget *root);

} // namespace quillet::test
