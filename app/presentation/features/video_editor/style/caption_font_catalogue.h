#pragma once

#include "core/services/render/custom_caption_font.h"

#include <QList>
#include <QString>

namespace quillet {

// One font the style sheet offers: the family captions are drawn with, the name shown on its
// tile, and whether it is marked new.
struct CaptionFontEntry
{
    QString name;
    QString displayName;
    bool isNew = false;

    friend bool operator==(const CaptionFontEntry &, const CaptionFontEntry &) = default;
};

// The caption fonts the style sheet offers, in the order it shows them.
class CaptionFontCatalogue
{
public:
    static const QList<CaptionFontEntry> &persianFonts();
    static const QList<CaptionFontEntry> &englishFonts();
    // The user's own fonts, in list order, never marked new.
    static QList<CaptionFontEntry> customFonts(const QList<CustomCaptionFont> &fonts);
};

} // namespace quillet
