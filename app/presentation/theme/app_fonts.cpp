/*
 * Gives screens their fonts from one place, on top of CaptionFontFamilies. loadBundledFonts
 * registers font files and then installs the family substitutions. resolve gives a family's
 * fallback list, and font, uiFont and mixedUiText build fonts and labels from that list. Each font
 * made here carries the resolved families, a rounded pixel size and the given weight.
 */
#include "presentation/theme/app_fonts.h"

#include "core/utils/caption_font_families.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>

namespace quillet {

void AppFonts::addRuntimeFamily(const QString &family, const QString &loadedFamily)
{
    CaptionFontFamilies::addRuntimeFamily(family, loadedFamily);
}

void AppFonts::loadBundledFonts(const QString &directory)
{
    // An empty directory means the fonts folder beside the executable.
    const QDir dir(directory.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts"))
                                       : directory);
    // Registered paths stay listed across calls, so later calls skip them; a file that failed to
    // load is tried again next time.
    static QStringList loaded;
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)) {
        const QString path = dir.absoluteFilePath(file);
        if (loaded.contains(path))
            continue;
        if (QFontDatabase::addApplicationFont(path) >= 0)
            loaded << path;
    }
    // Painters that only name a family (QFont("Kalameh")) resolve through the substitutions.
    CaptionFontFamilies::installSubstitutions();
}

QStringList AppFonts::resolve(const QString &family)
{
    return CaptionFontFamilies::resolve(family);
}

QFont AppFonts::font(const QString &family, qreal pixelSize, int weight)
{
    QFont font;
    font.setFamilies(resolve(family));
    // Pixel sizes are whole numbers: 13.5 rounds to 14.
    font.setPixelSize(qRound(pixelSize));
    // The weight is cast directly, so callers pass the 100 to 900 scale, such as 600 for
    // demi-bold.
    font.setWeight(QFont::Weight(weight));
    return font;
}

QFont AppFonts::uiFont(qreal pixelSize, int weight)
{
    return font(QString::fromLatin1(kUiFamily), pixelSize, weight);
}

QLabel *AppFonts::mixedUiText(const QString &text, const QFont &style, Qt::Alignment alignment,
                              std::optional<Qt::LayoutDirection> direction, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text format keeps markup-like characters from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = style;
    // Only the family list is replaced; the style keeps its size and weight.
    font.setFamilies(resolve(QString::fromLatin1(kUiFamily)));
    label->setFont(font);
    label->setAlignment(alignment);
    if (direction)
        label->setLayoutDirection(*direction);
    label->setWordWrap(false);
    // Without a minimum width from its text the label can shrink, and QLabel clips rather than elides.
    label->setMinimumWidth(0);
    // With the Ignored horizontal policy, a layout can give the label less width than its text
    // needs.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace quillet
