#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QWidget;

namespace quillet {

// The application's fonts: loads the shipped font files and gives screens their fonts. Family names
// resolve through CaptionFontFamilies (beside the caption painter), which captions use directly.
class AppFonts
{
public:
    static constexpr char kUiFamily[] = "YekanBakhFa";

    // Registers the font files of directory (by default "fonts" next to the program) and makes
    // every known family name resolve to its font. Safe to call more than once.
    static void loadBundledFonts(const QString &directory = {});

    // Same as CaptionFontFamilies::addRuntimeFamily.
    static void addRuntimeFamily(const QString &family, const QString &loadedFamily);

    // The families to draw `family` with, in fallback order (CaptionFontFamilies::resolve).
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
