#pragma once

#include <QString>
#include <QStringList>

namespace quillet {

// The font family names captions (and screens) are drawn with. Each catalogue name ("Kalameh",
// "Vazirmatn", ...) stands for a font shipped next to the program; a user's caption font is added
// at run time under the name the editor stores. Every name resolves to a fallback list that ends
// in a Latin companion, so Latin letters and punctuation never draw as boxes. Thread-safe: caption
// painters on pool threads resolve names while the UI thread may add one.
class CaptionFontFamilies
{
public:
    // The families to draw `family` with, in fallback order.
    static QStringList resolve(const QString &family);
    // Makes `family` (e.g. "Custom_...") draw with `loadedFamily`, a family registered with the
    // font database at run time; a bare QFont(family) resolves to it too.
    static void addRuntimeFamily(const QString &family, const QString &loadedFamily);
    // Lets painters that only name a catalogue family (QFont("Kalameh")) reach its font. Call once
    // the shipped font files are registered.
    static void installSubstitutions();
    // The catalogue's names, in no particular order.
    static QStringList catalogue();
};

} // namespace quillet
