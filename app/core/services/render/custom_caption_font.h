#pragma once

#include <QString>

namespace quillet {

// A caption font the user loaded from a file during this run.
struct CustomCaptionFont
{
    QString familyName;  // the family captions are drawn with
    QString displayName; // what the font list shows

    friend bool operator==(const CustomCaptionFont &, const CustomCaptionFont &) = default;
};

} // namespace quillet
