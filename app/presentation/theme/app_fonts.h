#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QWidget;

namespace quillet {

// The application's font families. Screens and captions name families ("YekanBakhFa", "Kalameh",
// ...); this class maps each name onto a font shipped next to the program, always followed by a
// Latin companion so that Latin letters and punctuation never draw as boxes.
class AppFonts
{
public:
    static constexpr char kUiFamily[] = "YekanBakhFa";

    // Registers the font files of directory (by default "fonts" next to the program) and makes
    // every known family name resolve to its font. Safe to call more than once.
    static void loadBundledFonts(const QString &directory = {});

    // Makes `family` (a name the editor stores, e.g. a user's caption font) draw with
    // `loadedFamily`, a family registered with the font database at run time.
    static void addRuntimeFamily(const QString &family, const QString &loadedFamily);

    // The families to draw `family` with, in fallback order.
    static QStringList resolve(const QString &family);
    static QFont font(const QString &family, qreal pixelSize, int weight = QFont::Normal);
    static QFont uiFont(qreal pixelSize, int weight = QFont::Normal);

    // A single-line label in the UI family with the style's size and weight; text that does not
    // fit is clipped, never ended with an ellipsis.
    static QLabel *mixedUiText(const QString &text, const QFont &style, Qt::Alignment alignment,
                               std::optional<Qt::LayoutDirection> direction = std::nullopt,
                               QWidget *parent = nullptr);
};

} // namespace quillet
