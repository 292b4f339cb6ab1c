#include "presentation/theme/app_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QHash>
#include <QLabel>
#include <QMutex>

namespace quillet {
namespace {

const QString kSans = QStringLiteral("Noto Sans Arabic");
const QString kNaskh = QStringLiteral("Noto Naskh Arabic");
const QString kKufi = QStringLiteral("Noto Kufi Arabic");
const QString kLatin = QStringLiteral("DejaVu Sans");

// The names screens and captions use, and the shipped font that stands for each.
const QHash<QString, QString> &familyTable()
{
    static const QHash<QString, QString> table{
        {QString::fromLatin1(AppFonts::kUiFamily), kSans},
        {QStringLiteral("Kalameh"), kKufi},
        {QStringLiteral("Hasti"), kNaskh},
        {QStringLiteral("Abar"), kKufi},
        {QStringLiteral("Kaghaz"), kNaskh},
        {QStringLiteral("Leila"), kNaskh},
        {QStringLiteral("IRANSans"), kSans},
        {QStringLiteral("Bakh"), kSans},
        {QStringLiteral("Doran"), kKufi},
        {QStringLiteral("Farhang"), kNaskh},
        {QStringLiteral("Peyda"), kSans},
        {QStringLiteral("Sarbaz"), kKufi},
        {QStringLiteral("Vazirmatn"), kSans},
        {QStringLiteral("GoogleSans"), kLatin},
    };
    return table;
}

// Families registered while the program runs (user caption fonts); painters on pool threads
// resolve names while the UI thread may add one.
struct RuntimeFamilies
{
    QMutex mutex;
    QHash<QString, QString> loaded;
};

RuntimeFamilies &runtimeFamilies()
{
    static RuntimeFamilies families;
    return families;
}

} // namespace

void AppFonts::addRuntimeFamily(const QString &family, const QString &loadedFamily)
{
    {
        QMutexLocker lock(&runtimeFamilies().mutex);
        runtimeFamilies().loaded.insert(family, loadedFamily);
    }
    QFont::insertSubstitutions(family, resolve(family));
}

void AppFonts::loadBundledFonts(const QString &directory)
{
    const QDir dir(directory.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts"))
                                       : directory);
    static QStringList loaded;
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)) {
        const QString path = dir.absoluteFilePath(file);
        if (loaded.contains(path))
            continue;
        if (QFontDatabase::addApplicationFont(path) >= 0)
            loaded << path;
    }
    // Painters that only name a family (QFont("Kalameh")) resolve through the substitutions.
    for (auto it = familyTable().cbegin(); it != familyTable().cend(); ++it)
        QFont::insertSubstitutions(it.key(), resolve(it.key()));
}

QStringList AppFonts::resolve(const QString &family)
{
    const QString shipped = familyTable().value(family);
    if (shipped.isEmpty()) {
        QMutexLocker lock(&runtimeFamilies().mutex);
        return {runtimeFamilies().loaded.value(family, family), kSans, kLatin};
    }
    if (shipped == kLatin)
        return {kLatin, kSans};
    return {shipped, kLatin};
}

QFont AppFonts::font(const QString &family, qreal pixelSize, int weight)
{
    QFont font;
    font.setFamilies(resolve(family));
    font.setPixelSize(qRound(pixelSize));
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
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = style;
    font.setFamilies(resolve(QString::fromLatin1(kUiFamily)));
    label->setFont(font);
    label->setAlignment(alignment);
    if (direction)
        label->setLayoutDirection(*direction);
    label->setWordWrap(false);
    // Without a minimum width from its text the label can shrink, and QLabel clips rather than elides.
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace quillet
