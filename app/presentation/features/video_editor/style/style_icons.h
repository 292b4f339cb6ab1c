#pragma once

#include <QIcon>

namespace quillet {

// Small icons the style sheet and the colour picker draw themselves (no icon font is shipped).
class StyleIcons
{
public:
    static QIcon paste();
    static QIcon upload();
    // A circle of all hues, for the custom colour action.
    static QIcon colorWheel();
};

} // namespace quillet
