#pragma once

#include <QRgb>
#include <QString>

#include <optional>

namespace quillet {

// How a caption looks: the editor holds it, the style sheet shows it, the renderers paint it.
// Font size is in design units (1080 x 1920 canvas). The defaults are what a new project shows.
struct CaptionStyle
{
    static constexpr char kDefaultFontFamily[] = "Kalameh";
    static constexpr double kDefaultFontSize = 60.0;
    static constexpr QRgb kDefaultTextColor = 0xFFFFFFFF;
    static constexpr QRgb kDefaultBackgroundColor = 0x99000000;
    static constexpr double kDefaultVerticalPosition = 0.5;

    QString fontFamily = QString::fromLatin1(kDefaultFontFamily);
    double fontSize = kDefaultFontSize;
    QRgb textColor = kDefaultTextColor;
    QRgb backgroundColor = kDefaultBackgroundColor;
    std::optional<QRgb> activeWordColor;                // the text colour when absent
    double verticalPosition = kDefaultVerticalPosition; // 0 top, 1 bottom

    friend bool operator==(const CaptionStyle &, const CaptionStyle &) = default;
};

} // namespace quillet
